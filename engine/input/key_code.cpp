/*
 * Converts between key codes and readable names. `key_name` computes the names of letters, digits,
 * function keys and numpad digits from the code's offset in its run, looks the others up in
 * `named_keys`, and otherwise falls back to the number. `key_from_name` has no table of its own:
 * it searches the results of `key_name`, so a changed name changes both directions.
 */
#include "engine/input/key_code.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace engine {

namespace {

struct NamedKey {
    KeyCode key;
    std::string_view name;
};

// Keys whose names are not a single letter, digit or function-key number.
constexpr std::array named_keys{
    NamedKey{KeyCode::Enter, "Enter"},
    NamedKey{KeyCode::Escape, "Escape"},
    NamedKey{KeyCode::Backspace, "Backspace"},
    NamedKey{KeyCode::Tab, "Tab"},
    NamedKey{KeyCode::Space, "Space"},
    NamedKey{KeyCode::Minus, "-"},
    NamedKey{KeyCode::Equals, "="},
    NamedKey{KeyCode::LeftBracket, "["},
    NamedKey{KeyCode::RightBracket, "]"},
    NamedKey{KeyCode::Backslash, "\\"},
    NamedKey{KeyCode::NonUsHash, "#"},
    NamedKey{KeyCode::Semicolon, ";"},
    NamedKey{KeyCode::Apostrophe, "'"},
    NamedKey{KeyCode::Grave, "`"},
    NamedKey{KeyCode::Comma, ","},
    NamedKey{KeyCode::Period, "."},
    NamedKey{KeyCode::Slash, "/"},
    NamedKey{KeyCode::CapsLock, "Caps Lock"},
    NamedKey{KeyCode::PrintScreen, "Print Screen"},
    NamedKey{KeyCode::ScrollLock, "Scroll Lock"},
    NamedKey{KeyCode::Pause, "Pause"},
    NamedKey{KeyCode::Insert, "Insert"},
    NamedKey{KeyCode::Home, "Home"},
    NamedKey{KeyCode::PageUp, "Page Up"},
    NamedKey{KeyCode::Delete, "Delete"},
    NamedKey{KeyCode::End, "End"},
    NamedKey{KeyCode::PageDown, "Page Down"},
    NamedKey{KeyCode::ArrowRight, "Right"},
    NamedKey{KeyCode::ArrowLeft, "Left"},
    NamedKey{KeyCode::ArrowDown, "Down"},
    NamedKey{KeyCode::ArrowUp, "Up"},
    NamedKey{KeyCode::NumLock, "Num Lock"},
    NamedKey{KeyCode::NumpadDivide, "Numpad /"},
    NamedKey{KeyCode::NumpadMultiply, "Numpad *"},
    NamedKey{KeyCode::NumpadSubtract, "Numpad -"},
    NamedKey{KeyCode::NumpadAdd, "Numpad +"},
    NamedKey{KeyCode::NumpadEnter, "Numpad Enter"},
    NamedKey{KeyCode::NumpadDecimal, "Numpad ."},
    NamedKey{KeyCode::NonUsBackslash, "Non-US \\"},
    NamedKey{KeyCode::Application, "Menu"},
    NamedKey{KeyCode::Power, "Power"},
    NamedKey{KeyCode::NumpadEquals, "Numpad ="},
    NamedKey{KeyCode::LeftCtrl, "Left Ctrl"},
    NamedKey{KeyCode::LeftShift, "Left Shift"},
    NamedKey{KeyCode::LeftAlt, "Left Alt"},
    NamedKey{KeyCode::LeftSuper, "Left Super"},
    NamedKey{KeyCode::RightCtrl, "Right Ctrl"},
    NamedKey{KeyCode::RightShift, "Right Shift"},
    NamedKey{KeyCode::RightAlt, "Right Alt"},
    NamedKey{KeyCode::RightSuper, "Right Super"},
};

constexpr auto code(KeyCode k) noexcept {
    return static_cast<std::uint16_t>(k);
}

} // namespace

std::string key_name(KeyCode key) {
    const std::uint16_t c = code(key);
    // Relies on A to Z having consecutive codes in alphabetical order: a key two codes after A
    // gives 'A' + 2 = 'C'. The runs below rely on the same.
    if (c >= code(KeyCode::A) && c <= code(KeyCode::Z)) {
        return std::string(1, static_cast<char>('A' + (c - code(KeyCode::A))));
    }
    if (c >= code(KeyCode::Digit1) && c <= code(KeyCode::Digit9)) {
        return std::string(1, static_cast<char>('1' + (c - code(KeyCode::Digit1))));
    }
    // Counting up from '1' does not reach '0', so zero is tested on its own.
    if (key == KeyCode::Digit0) {
        return "0";
    }
    if (c >= code(KeyCode::F1) && c <= code(KeyCode::F12)) {
        return fmt::format("F{}", 1 + c - code(KeyCode::F1));
    }
    // Tested apart from F1 to F12, so the two runs need not adjoin: two codes after F13 gives 13 +
    // 2, "F15".
    if (c >= code(KeyCode::F13) && c <= code(KeyCode::F24)) {
        return fmt::format("F{}", 13 + c - code(KeyCode::F13));
    }
    if (c >= code(KeyCode::Numpad1) && c <= code(KeyCode::Numpad9)) {
        // The prefix keeps the numpad's "Numpad 5" distinct from the digit row's "5";
        // `key_from_name` could not tell them apart otherwise.
        return fmt::format("Numpad {}", 1 + c - code(KeyCode::Numpad1));
    }
    if (key == KeyCode::Numpad0) {
        return "Numpad 0";
    }
    for (const NamedKey& k : named_keys) {
        if (k.key == key) {
            return std::string(k.name);
        }
    }
    // The number keeps keys without a name distinct, so "Key 200" still leads back to code 200 if
    // that is below `key_code_count`.
    return fmt::format("Key {}", c);
}

// The match is exact, case and spaces included: "Page Up" is found, "page up" gives nullopt. A
// lookup builds a string for each code it tries, so its cost grows with the code. The counter has
// 16 bits, so the loop ends only while `key_code_count` is at most 65535.
std::optional<KeyCode> key_from_name(std::string_view name) {
    // Names are unique, so the first code whose name matches is the key.
    for (std::uint16_t c = 0; c < key_code_count; ++c) {
        if (key_name(static_cast<KeyCode>(c)) == name) {
            return static_cast<KeyCode>(c);
        }
    }
    return std::nullopt;
}

} // namespace engine
