#pragma once

// The GUI's keys and shortcuts. `GuiKey` is the fixed list of 73 keys that shortcuts can name, in
// the order of their one-byte codes (0 "ArrowDown" … 72 "F20"); each is reached from one or more
// physical keys. A shortcut is a key plus five modifier flags; `command` is Ctrl on this platform
// and `mac_cmd` is never held.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/input/key_code.hpp"

namespace engine {

enum class GuiKey : std::uint8_t {
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    Escape,
    Tab,
    Backspace,
    Enter,
    Space,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Minus,
    PlusEquals,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
};
inline constexpr std::size_t gui_key_count = 73;

// The name of each key, by code.
inline constexpr std::array<std::string_view, gui_key_count> gui_key_names{
    "ArrowDown", "ArrowLeft", "ArrowRight", "ArrowUp", "Escape",   "Tab",   "Backspace",  "Enter", "Space", "Insert",
    "Delete",    "Home",      "End",        "PageUp",  "PageDown", "Minus", "PlusEquals", "Num0",  "Num1",  "Num2",
    "Num3",      "Num4",      "Num5",       "Num6",    "Num7",     "Num8",  "Num9",       "A",     "B",     "C",
    "D",         "E",         "F",          "G",       "H",        "I",     "J",          "K",     "L",     "M",
    "N",         "O",         "P",          "Q",       "R",        "S",     "T",          "U",     "V",     "W",
    "X",         "Y",         "Z",          "F1",      "F2",       "F3",    "F4",         "F5",    "F6",    "F7",
    "F8",        "F9",        "F10",        "F11",     "F12",      "F13",   "F14",        "F15",   "F16",   "F17",
    "F18",       "F19",       "F20",
};

// "ArrowDown", "Num0", "A", "F20", …
[[nodiscard]] std::string_view gui_key_name(GuiKey key) noexcept;
// Exact, case-sensitive.
[[nodiscard]] std::optional<GuiKey> gui_key_from_name(std::string_view name) noexcept;
// The GUI key of a physical key (number-row and keypad digits both give Num0-Num9).
[[nodiscard]] std::optional<GuiKey> gui_key_of(KeyCode key) noexcept;

struct GuiModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;

    bool operator==(const GuiModifiers&) const = default;

    [[nodiscard]] static GuiModifiers from(const Modifiers& held) noexcept {
        return GuiModifiers{held.alt, held.ctrl, held.shift, false, held.ctrl};
    }
    // Whether keys pressed with `this` held trigger a shortcut with `shortcut`: Alt and Shift must
    // be equal, Ctrl must be held exactly when the shortcut asks for `ctrl` or `command`; a
    // shortcut with `mac_cmd` never matches here.
    [[nodiscard]] bool matches(const GuiModifiers& shortcut) const noexcept {
        return !shortcut.mac_cmd && alt == shortcut.alt && shift == shortcut.shift &&
               ctrl == (shortcut.ctrl || shortcut.command);
    }
};

struct KeyboardShortcut {
    GuiModifiers modifiers;
    GuiKey key = GuiKey::A;

    bool operator==(const KeyboardShortcut&) const = default;
};

} // namespace engine
