#pragma once

// Physical keys. A KeyCode is the key's position on the keyboard (its USB HID usage, which is also
// SDL's scancode number), not the character it types, so shortcuts stay on the same keys whatever
// the layout. Keys are named as on a US layout ("A", "1", "Left Ctrl"). Codes without a constant
// below are still valid keys; they are named "Key {n}".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : std::uint16_t {
    A = 4,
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
    Digit1 = 30,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
    Enter = 40,
    Escape,
    Backspace,
    Tab,
    Space,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    NonUsHash = 50,
    Semicolon,
    Apostrophe,
    Grave,
    Comma,
    Period,
    Slash,
    CapsLock,
    F1 = 58,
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
    PrintScreen = 70,
    ScrollLock,
    Pause,
    Insert,
    Home,
    PageUp,
    Delete,
    End,
    PageDown,
    ArrowRight = 79,
    ArrowLeft,
    ArrowDown,
    ArrowUp,
    NumLock = 83,
    NumpadDivide,
    NumpadMultiply,
    NumpadSubtract,
    NumpadAdd,
    NumpadEnter,
    Numpad1 = 89,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Numpad0,
    NumpadDecimal = 99,
    NonUsBackslash,
    Application,
    Power,
    NumpadEquals,
    F13 = 104,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    LeftCtrl = 224,
    LeftShift,
    LeftAlt,
    LeftSuper,
    RightCtrl,
    RightShift,
    RightAlt,
    RightSuper,
};

// Keys are codes below this bound; larger codes are ignored by the input state.
inline constexpr std::uint16_t key_code_count = 512;

// The US-layout name of a key: "A", "1", "F1", "Enter", "Left Ctrl", "Numpad 5", or "Key {n}".
[[nodiscard]] std::string key_name(KeyCode key);
// The key with that name (as `key_name` writes it, case-sensitive).
[[nodiscard]] std::optional<KeyCode> key_from_name(std::string_view name);

// Held modifier keys, either side.
struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool super_key = false;

    bool operator==(const Modifiers&) const = default;
};

} // namespace engine
