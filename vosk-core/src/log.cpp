#include "vosk-core/src/log.hpp"

#include <algorithm>
#include <map>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

namespace vosk_core {
namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fan_out;
    std::map<std::string, spdlog::level::level_enum, std::less<>> levels;
    spdlog::level::level_enum default_level = spdlog::level::info;

    // The line layout lives in the shared sinks, so it is set once here: setting it per logger would
    // compile the pattern again and replace every sink's formatter at each new target.
    Registry() : fan_out(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
        fan_out->add_sink(std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>());
        fan_out->set_level(spdlog::level::trace);
        fan_out->set_formatter(std::make_unique<spdlog::pattern_formatter>("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %n: %v",
                                                                           spdlog::pattern_time_type::utc));
    }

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
    std::lock_guard lock(reg.mutex);
    std::string name(target);
    if (auto existing = spdlog::get(name)) {
        return *existing;
    }
    auto created = std::make_shared<spdlog::logger>(name, reg.fan_out);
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
    spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->set_level(reg.level_of(l->name())); });
}

void flush_logs() {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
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
