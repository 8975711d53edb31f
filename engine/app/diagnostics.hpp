#pragma once

// Diagnostics: per diagnostic its name, suffix and the last 20 measurements with their sum.
// `FrameTimeDiagnosticsPlugin` measures "fps", "frame_time" (ms) and "frame_count" in First, after
// the time update; `EntityCountDiagnosticsPlugin` measures "entity_count" in Last.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/plugin.hpp"

namespace engine {

class Diagnostic {
public:
    static constexpr std::size_t max_history = 20;

    Diagnostic(std::string name, std::string suffix) : name_(std::move(name)), suffix_(std::move(suffix)) {}

    void add(double value);
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const std::string& suffix() const noexcept { return suffix_; }
    [[nodiscard]] const std::deque<double>& history() const noexcept { return history_; }
    [[nodiscard]] double sum() const noexcept { return sum_; }
    [[nodiscard]] std::optional<double> value() const noexcept;
    [[nodiscard]] std::optional<double> average() const noexcept;

private:
    std::string name_;
    std::string suffix_;
    std::deque<double> history_;
    double sum_ = 0.0;
};

class DiagnosticsStore {
public:
    // The diagnostic of that name, added when missing.
    Diagnostic& add(std::string_view name, std::string_view suffix);
    [[nodiscard]] const Diagnostic* get(std::string_view name) const noexcept;
    Diagnostic* get_mut(std::string_view name) noexcept;
    [[nodiscard]] const std::vector<Diagnostic>& all() const noexcept { return diagnostics_; }

private:
    std::vector<Diagnostic> diagnostics_;
};

struct FrameTimeDiagnosticsPlugin final : Plugin {
    void build(App& app) override;
};

struct EntityCountDiagnosticsPlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
