/*
 * Routes every logger made here through one front sink, which looks at a thread-local pointer to
 * decide whether a line goes into a hold or on to the fan-out of console and captures. A
 * mutex-guarded registry keeps the sinks and the configured levels, while spdlog's own registry
 * owns the loggers. A hold stores copies of its lines until it is released, and then either
 * appends them to the calling thread's hold or writes them straight to the fan-out. Captures hang
 * on the fan-out, so they see a held line only once it is released there.
 */
#include "vosk-core/src/log.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <map>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

namespace vosk_core {

namespace {
// Not owning: a hold must outlive every scope that points to it, on whichever thread.
thread_local LogHold* current_hold = nullptr;
} // namespace

// What every logger writes to: the fan-out sink, unless the logging thread works for a hold.
class HoldingSink final : public spdlog::sinks::sink {
public:
    explicit HoldingSink(std::shared_ptr<spdlog::sinks::dist_sink_mt> fan_out) : fan_out_(std::move(fan_out)) {}

    void log(const spdlog::details::log_msg& msg) override {
        if (current_hold != nullptr) {
            current_hold->hold(msg);
        } else {
            fan_out_->log(msg);
        }
    }
    void flush() override { fan_out_->flush(); }
    void set_pattern(const std::string& pattern) override { fan_out_->set_pattern(pattern); }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        fan_out_->set_formatter(std::move(formatter));
    }
    // Skips the hold check and the logger's level check, since a released line passed its level
    // when it was logged.
    void write(const spdlog::details::log_msg& msg) { fan_out_->log(msg); }

private:
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fan_out_;
};

namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fan_out;
    std::shared_ptr<HoldingSink> front;
    std::map<std::string, spdlog::level::level_enum, std::less<>> levels;
    spdlog::level::level_enum default_level = spdlog::level::info;

    // The line layout lives in the shared sinks, so it is set once here: setting it per logger would
    // compile the pattern again and replace every sink's formatter at each new target.
    Registry()
        : fan_out(std::make_shared<spdlog::sinks::dist_sink_mt>()), front(std::make_shared<HoldingSink>(fan_out)) {
        // The console sink must be added before the formatter is set, because the fan-out hands
        // the formatter only to the sinks it has at that moment.
        fan_out->add_sink(std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>());
        fan_out->set_level(spdlog::level::trace);
        fan_out->set_formatter(std::make_unique<spdlog::pattern_formatter>("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %n: %v",
                                                                           spdlog::pattern_time_type::utc));
    }

    // The caller must hold `mutex`, as the map may be changed by another thread.
    spdlog::level::level_enum level_of(std::string_view target) const {
        auto it = levels.find(target);
        return it == levels.end() ? default_level : it->second;
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

spdlog::logger& logger(std::string_view target) {
    Registry& reg = registry();
    // Held across lookup and registration: two threads asking for the same new target would
    // otherwise both create it, and spdlog throws on registering a name twice.
    std::lock_guard lock(reg.mutex);
    std::string name(target);
    if (auto existing = spdlog::get(name)) {
        return *existing;
    }
    auto created = std::make_shared<spdlog::logger>(name, reg.front);
    created->set_level(reg.level_of(target));
    spdlog::register_logger(created);
    return *created;
}

void set_log_level(std::string_view target, spdlog::level::level_enum level) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.levels.insert_or_assign(std::string(target), level);
    if (auto existing = spdlog::get(std::string(target))) {
        existing->set_level(level);
    }
}

void set_default_log_level(spdlog::level::level_enum level) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.default_level = level;
    // Asks for each logger's level again instead of setting the new default on all: with "lua" at
    // debug, a default of warn leaves "lua" at debug.
    spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->set_level(reg.level_of(l->name())); });
}

void flush_logs() {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
}

// Owns its strings because a spdlog message only views the caller's buffers, which may be gone by
// the time of release.
struct LogHold::Line {
    std::string logger;
    spdlog::level::level_enum level;
    spdlog::log_clock::time_point time;
    std::size_t thread_id;
    std::string text;
};

LogHold::LogHold() = default;
// Defined here, where `Line` is complete, as destroying the vector requires.
LogHold::~LogHold() = default;

void LogHold::hold(const spdlog::details::log_msg& msg) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(Line{std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level, msg.time,
                          msg.thread_id, std::string(msg.payload.begin(), msg.payload.end())});
}

void LogHold::release() {
    std::vector<Line> lines;
    {
        const std::lock_guard lock(mutex_);
        lines.swap(lines_);
    }
    // Inside its own scope the lines would only be moved back into this same hold.
    assert(current_hold != this && "a hold is released from outside its own scope");
    if (current_hold != nullptr) {
        const std::lock_guard lock(current_hold->mutex_);
        current_hold->lines_.insert(current_hold->lines_.end(), std::make_move_iterator(lines.begin()),
                                    std::make_move_iterator(lines.end()));
        return;
    }
    for (const Line& line : lines) {
        spdlog::details::log_msg msg(line.time, spdlog::source_loc{}, line.logger, line.level, line.text);
        // The message is built on the releasing thread, so the id of the thread that logged the
        // line is put back.
        msg.thread_id = line.thread_id;
        registry().front->write(msg);
    }
}

LogHold* LogHold::current() noexcept {
    return current_hold;
}

// Scopes must end in reverse order on the thread that made them, since each restores the pointer
// it found. A null hold inside another scope lets lines through to the sinks for a while.
LogHold::Scope::Scope(LogHold* hold) noexcept : previous_(current_hold) {
    current_hold = hold;
}

LogHold::Scope::~Scope() {
    current_hold = previous_;
}

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<CapturedLine> snapshot() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

protected:
    // The base class already holds `mutex_` here, so locking it again would deadlock; the methods
    // above are called from outside and lock it themselves.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines_.push_back(CapturedLine{std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                                      std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}

private:
    std::vector<CapturedLine> lines_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    registry().fan_out->add_sink(sink_);
}

LogCapture::~LogCapture() {
    registry().fan_out->remove_sink(sink_);
}

std::vector<CapturedLine> LogCapture::lines() const {
    return sink_->snapshot();
}

// Counts lines, not occurrences: a line containing the text twice adds one, and an empty text
// matches every line.
std::size_t LogCapture::count(std::string_view text) const {
    auto all = lines();
    return static_cast<std::size_t>(std::count_if(
        all.begin(), all.end(), [&](const CapturedLine& line) { return line.text.find(text) != std::string::npos; }));
}

std::size_t LogCapture::count(std::string_view text, spdlog::level::level_enum level) const {
    auto all = lines();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const CapturedLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    }));
}

void LogCapture::clear() {
    sink_->clear();
}

} // namespace vosk_core
