/*
 * Formats schedule labels as readable text; state values appear as their integer numbers.
 */
#include "engine/app/schedule_label.hpp"

#include <fmt/format.h>

namespace engine {

std::string to_string(const ScheduleLabel& label) {
    switch (label.role) {
    case ScheduleLabel::Role::Frame:
        return std::string(label.name);
    case ScheduleLabel::Role::Enter:
        return fmt::format("OnEnter({} {})", label.name, label.from);
    case ScheduleLabel::Role::Exit:
        return fmt::format("OnExit({} {})", label.name, label.from);
    case ScheduleLabel::Role::Transition:
        return fmt::format("OnTransition({} {} -> {})", label.name, label.from, label.to);
    }
    // Reached only when role holds none of the four enumerators; without it such a value would run
    // off the end.
    return {};
}

} // namespace engine
