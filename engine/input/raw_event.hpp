#pragma once

// Raw platform events, before translation. The SDL pump and `InputInjector` both append to
// `RawEventQueue` between frames; `input_system` and the window layer translate them in PreUpdate
// and the queue is emptied in Last. Events appended during a frame are therefore dropped unseen.
// Not thread-safe (a resource of the main world).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/mouse.hpp"

namespace engine {

struct RawKey {
    Entity window;
    KeyCode key = KeyCode::A;
    bool pressed = true;
    bool repeat = false;
};
struct RawMouseButton {
    Entity window;
    MouseButton button = MouseButton::Left;
    bool pressed = true;
};
struct RawMouseMotion {
    Vec2 delta{0.0f};
};
struct RawCursorMoved {
    Entity window;
    Vec2 position{0.0f}; // physical pixels
};
struct RawCursorLeft {
    Entity window;
};
struct RawWheel {
    Entity window;
    MouseScrollUnit unit = MouseScrollUnit::Line;
    Vec2 delta{0.0f};
};
struct RawText {
    Entity window;
    std::string text;
};
struct RawWindowResized {
    Entity window;
    std::uint32_t physical_width = 0;
    std::uint32_t physical_height = 0;
};
struct RawWindowFocused {
    Entity window;
    bool focused = true;
};
struct RawWindowCloseRequested {
    Entity window;
};

using RawEvent = std::variant<RawKey, RawMouseButton, RawMouseMotion, RawCursorMoved, RawCursorLeft, RawWheel, RawText,
                              RawWindowResized, RawWindowFocused, RawWindowCloseRequested>;

struct RawEventQueue {
    std::vector<RawEvent> events;
};

} // namespace engine
