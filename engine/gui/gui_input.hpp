#pragma once

// One frame of GUI input, in arrival order: what the GUI was fed in this frame's BeginFrame.
// Windows read it (was Enter pressed, how far was the wheel turned) and shortcuts consume key
// presses from it, so that no later GUI code of the frame sees a consumed press. Not thread-safe.

#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/gui/gui_key.hpp"
#include "engine/input/mouse.hpp"

namespace engine {

struct GuiKeyEvent {
    KeyCode physical = KeyCode::A;
    std::optional<GuiKey> key; // none for keys outside the GUI key list
    bool pressed = true;
    bool repeat = false;
    GuiModifiers modifiers;
};
struct GuiTextEvent {
    std::string text;
};
// Logical points.
struct GuiPointerMoved {
    Vec2 position{0.0f};
};
struct GuiPointerGone {};
struct GuiPointerButton {
    MouseButton button = MouseButton::Left;
    bool pressed = true;
};
// Wheel lines (notches); above 0 is away from the user.
struct GuiScroll {
    Vec2 delta{0.0f};
};

using GuiEvent = std::variant<GuiKeyEvent, GuiTextEvent, GuiPointerMoved, GuiPointerGone, GuiPointerButton, GuiScroll>;

class GuiInput {
public:
    std::vector<GuiEvent> events;

    // Removes the first press (repeats included) of `key` whose modifiers match the shortcut's;
    // true when one was removed.
    bool consume_key(const GuiModifiers& modifiers, GuiKey key);
    // Whether `key` was pressed (or auto-repeated) this frame and not consumed.
    [[nodiscard]] bool key_pressed(GuiKey key) const;
    // The wheel movement of this frame.
    [[nodiscard]] Vec2 scroll_delta() const;
};

} // namespace engine
