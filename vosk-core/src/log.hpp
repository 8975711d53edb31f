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

// Holds back the lines logged by work done for it, to log them later as one block: for work that
// runs side by side but whose lines must read as if it ran in a fixed order, or not at all. While a
// `LogHold::Scope` exists on a thread, every line that thread logs goes into the hold instead of
// the sinks; code that hands work to other threads passes `LogHold::current()` on to them. A hold
// destroyed before `release` drops its lines. Holds nest: work held for one step can hold its own
// parts apart and release them into the step's hold. Thread-safe.
class LogHold {
public:
    LogHold();
    ~LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;

    // Logs every held line now, in the order they were logged, and holds no more: into the hold of
    // the calling thread if it has one, else to the sinks.
    void release();

    // The hold of the calling thread, or null.
    [[nodiscard]] static LogHold* current() noexcept;

    // Sends the calling thread's lines to `hold` (none: to the sinks) until it ends.
    class Scope {
    public:
        explicit Scope(LogHold* hold) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LogHold* previous_;
    };

private:
    friend class HoldingSink;
    struct Line;
    void hold(const spdlog::details::log_msg& msg);

    std::mutex mutex_;
    std::vector<Line> lines_;
};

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
