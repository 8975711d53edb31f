#pragma once

// One spdlog logger per log target ("packets", "lua", "quest", "vosk_file_readers::vfs", …), all
// writing through one shared fan-out sink: the console from the start, plus capture sinks that
// tests attach. spdlog's registry and this fan-out sink are process-wide; everything else about
// logging is configured through them.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

namespace vosk_core {

// The logger of a target, created on first use at the target's configured level (info unless
// `set_log_level` said otherwise). Thread-safe.
spdlog::logger& logger(std::string_view target);

// Sets the level of one target, now and for a logger created later.
void set_log_level(std::string_view target, spdlog::level::level_enum level);

// Sets the level of every target without a level of its own.
void set_default_log_level(spdlog::level::level_enum level);

// Flushes every logger (before the process exits).
void flush_logs();

struct CapturedLine {
    std::string target;
    spdlog::level::level_enum level;
    std::string text;
};

// Collects every line logged while it exists, from any target and thread. For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<CapturedLine> lines() const;
    // How many captured lines contain `text` (at `level` when given).
    [[nodiscard]] std::size_t count(std::string_view text) const;
    [[nodiscard]] std::size_t count(std::string_view text, spdlog::level::level_enum level) const;
    [[nodiscard]] bool contains(std::string_view text) const { return count(text) > 0; }
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

} // namespace vosk_core
