#pragma once

// Schedule names. The frame's fixed schedules are constants (`Update`, `PostUpdate`, …); the state
// schedules are made from a state value: `OnEnter{AppState::Game}`, `OnExit{AppState::GameLogin}`,
// `OnTransition{AppState::Game, AppState::GameLogin}`. Labels compare by value.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/type_id.hpp"

namespace engine {

struct ScheduleLabel {
    enum class Role : std::uint8_t { Frame, Enter, Exit, Transition };

    Role role = Role::Frame;
    std::uint64_t state_type = 0; // type hash of the state enum; 0 for the frame schedules
    std::int64_t from = 0;        // frame schedule index, or the state value
    std::int64_t to = 0;          // the target value of a transition
    std::string_view name;        // frame schedule name, or the state type's name

    friend constexpr bool operator==(const ScheduleLabel& a, const ScheduleLabel& b) noexcept {
        return a.role == b.role && a.state_type == b.state_type && a.from == b.from && a.to == b.to;
    }
    friend constexpr auto operator<=>(const ScheduleLabel& a, const ScheduleLabel& b) noexcept {
        if (auto c = a.role <=> b.role; c != 0) {
            return c;
        }
        if (auto c = a.state_type <=> b.state_type; c != 0) {
            return c;
        }
        if (auto c = a.from <=> b.from; c != 0) {
            return c;
        }
        return a.to <=> b.to;
    }
};

// "Update", "OnEnter(AppState 2)", "OnTransition(AppState 2 -> 0)".
std::string to_string(const ScheduleLabel& label);

inline constexpr ScheduleLabel Startup{ScheduleLabel::Role::Frame, 0, 0, 0, "Startup"};
inline constexpr ScheduleLabel PostStartup{ScheduleLabel::Role::Frame, 0, 1, 0, "PostStartup"};
inline constexpr ScheduleLabel First{ScheduleLabel::Role::Frame, 0, 2, 0, "First"};
inline constexpr ScheduleLabel PreUpdate{ScheduleLabel::Role::Frame, 0, 3, 0, "PreUpdate"};
inline constexpr ScheduleLabel Update{ScheduleLabel::Role::Frame, 0, 4, 0, "Update"};
inline constexpr ScheduleLabel PostUpdate{ScheduleLabel::Role::Frame, 0, 5, 0, "PostUpdate"};
inline constexpr ScheduleLabel Last{ScheduleLabel::Role::Frame, 0, 6, 0, "Last"};

template <class S>
concept StateValue = std::is_enum_v<S>;

template <StateValue S>
struct OnEnter {
    S state;
    constexpr operator ScheduleLabel() const noexcept { // NOLINT: a state schedule is a label
        return {ScheduleLabel::Role::Enter, type_hash<S>(), static_cast<std::int64_t>(state), 0, type_name<S>()};
    }
};

template <StateValue S>
struct OnExit {
    S state;
    constexpr operator ScheduleLabel() const noexcept { // NOLINT: a state schedule is a label
        return {ScheduleLabel::Role::Exit, type_hash<S>(), static_cast<std::int64_t>(state), 0, type_name<S>()};
    }
};

template <StateValue S>
struct OnTransition {
    S from;
    S to;
    constexpr operator ScheduleLabel() const noexcept { // NOLINT: a state schedule is a label
        return {ScheduleLabel::Role::Transition, type_hash<S>(), static_cast<std::int64_t>(from),
                static_cast<std::int64_t>(to), type_name<S>()};
    }
};

} // namespace engine
