#pragma once

// Configures the per-target loggers of vosk_core: a default level and a filter of comma-separated
// "target=level" directives, applied in order. A directive without "=" sets the default level. A
// directive that cannot be read is skipped with a warning on "engine::app". The console sink exists
// from process start, so this plugin adds none. Levels: trace, debug, info, warn, error, off.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/common.h>

#include "engine/app/plugin.hpp"

namespace engine {

struct LogDirective {
    std::string target; // empty: the default level
    spdlog::level::level_enum level;
    bool operator==(const LogDirective&) const = default;
};

[[nodiscard]] std::optional<spdlog::level::level_enum> parse_log_level(std::string_view text);
// The readable directives of `filter`, in order; `rejected` receives the others.
std::vector<LogDirective> parse_log_filter(std::string_view filter, std::vector<std::string>* rejected = nullptr);

struct LogPlugin final : Plugin {
    spdlog::level::level_enum level = spdlog::level::info;
    std::string filter;

    void build(App& app) override;
};

} // namespace engine
