#pragma once

// The input events sent in `InputSet::Update` (PreUpdate), in the order the platform reported them.
// Positions are physical pixels of the window, origin at its top-left corner.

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
