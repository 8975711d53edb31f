/*
 * Turns a filter text into log levels and applies them. The plugin's build first sets its own
 * default level, then walks the directives that parse_log_filter could read, so a directive
 * without a target replaces that default. The unreadable ones come back in a separate list and are
 * warned about last.
 */
#include "engine/app/log_plugin.hpp"

#include <array>
#include <utility>

#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

// The match is exact and case-sensitive, so "Info" gives nullopt; "warn" and "warning" mean the
// same level.
std::optional<spdlog::level::level_enum> parse_log_level(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, spdlog::level::level_enum>, 7> levels{{
        {"trace", spdlog::level::trace},
        {"debug", spdlog::level::debug},
        {"info", spdlog::level::info},
        {"warn", spdlog::level::warn},
        {"warning", spdlog::level::warn},
        {"error", spdlog::level::err},
        {"off", spdlog::level::off},
    }};
    for (const auto& [name, level] : levels) {
        if (name == text) {
            return level;
        }
    }
    return std::nullopt;
}

std::vector<LogDirective> parse_log_filter(std::string_view filter, std::vector<std::string>* rejected) {
    std::vector<LogDirective> out;
    while (!filter.empty()) {
        const std::size_t comma = filter.find(',');
        const std::string_view item = trim(filter.substr(0, comma));
        // Without a comma the rest was the last item, and the empty view ends the loop.
        filter = comma == std::string_view::npos ? std::string_view() : filter.substr(comma + 1);
        if (item.empty()) {
            continue;
        }
        // The first "=" splits the item: "net = debug" gives target "net" and level debug, while
        // "a=b=debug" is rejected because "b=debug" is no level.
        const std::size_t eq = item.find('=');
        const std::string_view target = eq == std::string_view::npos ? std::string_view() : trim(item.substr(0, eq));
        const auto level = parse_log_level(trim(eq == std::string_view::npos ? item : item.substr(eq + 1)));
        // An item such as "=debug" is rejected here; its empty target would otherwise change the
        // default level.
        if (!level || (eq != std::string_view::npos && target.empty())) {
            if (rejected != nullptr) {
                rejected->emplace_back(item);
            }
            continue;
        }
        out.push_back(LogDirective{std::string(target), *level});
    }
    return out;
}

void LogPlugin::build(App& /*app*/) {
    vosk_core::set_default_log_level(level);
    std::vector<std::string> rejected;
    for (const LogDirective& d : parse_log_filter(filter, &rejected)) {
        if (d.target.empty()) {
            vosk_core::set_default_log_level(d.level);
        } else {
            vosk_core::set_log_level(d.target, d.level);
        }
    }
    for (const std::string& r : rejected) {
        vosk_core::logger("engine::app").warn("Ignoring the log directive \"{}\"", r);
    }
}

} // namespace engine
