#pragma once

// The input events sent in `InputSet::Update` (PreUpdate), in the order the platform reported them.
// Positions are physical pixels of the window, origin at its top-left corner.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/mouse.hpp"

namespace engine {

enum class ButtonState : std::uint8_t { Pressed, Released };

struct KeyboardInput {
    Entity window;
    KeyCode key = KeyCode::A;
    ButtonState state = ButtonState::Pressed;
    bool repeat = false; // an auto-repeat press of a held key
    Modifiers modifiers; // held after this event was applied
};

struct MouseButtonInput {
    Entity window;
    MouseButton button = MouseButton::Left;
    ButtonState state = ButtonState::Pressed;
};

// Raw pointer movement, not tied to a window (also reported while the cursor is locked).
struct MouseMotion {
    Vec2 delta{0.0f};
};

struct MouseWheel {
    Entity window;
    MouseScrollUnit unit = MouseScrollUnit::Line;
    float x = 0.0f;
    float y = 0.0f; // above 0: turned away from the user
};

// How much a frame's wheel events scale a speed or a distance: the product of 1 + `per_line` · y
// for each event in lines and 1 + `per_pixel` · y for each in pixels. An event's factor stops at 0
// (two hard turns one way must not multiply into a turn the other way), an amount that is not
// finite is ignored, and the product stays finite, so that what it scales stays a number.
template <class WheelEvents>
[[nodiscard]] float wheel_factor(const WheelEvents& events, float per_line, float per_pixel) noexcept {
    float factor = 1.0f;
    for (const MouseWheel& wheel : events) {
        if (!std::isfinite(wheel.y)) {
            continue;
        }
        const float step = 1.0f + (wheel.unit == MouseScrollUnit::Line ? per_line : per_pixel) * wheel.y;
        factor = std::min(factor * std::max(step, 0.0f), std::numeric_limits<float>::max());
    }
    return factor;
}

struct CursorMoved {
    Entity window;
    Vec2 position{0.0f};
};

struct CursorLeft {
    Entity window;
};

// Typed text (UTF-8), after the platform's keyboard layout and input method.
struct TextInput {
    Entity window;
    std::string text;
};

} // namespace engine
