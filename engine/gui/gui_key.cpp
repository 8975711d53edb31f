/*
 * Translates between physical keys, GUI keys and their names. Names and codes convert by position,
 * as the index in `gui_key_names` is the numeric value of the `GuiKey`, so the enum and the table
 * must keep the same order. Physical keys are first tried against runs that map by distance from
 * their first key, then one by one in a switch.
 */
#include "engine/gui/gui_key.hpp"

namespace engine {

namespace {

constexpr std::uint16_t code(KeyCode k) noexcept {
    return static_cast<std::uint16_t>(k);
}

// Needs the keys from `first` on to be consecutive in GuiKey: Num1 is 18, so `n` = 4 gives 22,
// which is Num5. The result isn't range-checked; callers bound `n` by their range test.
GuiKey offset(GuiKey first, int n) noexcept {
    return static_cast<GuiKey>(static_cast<int>(first) + n);
}

} // namespace

std::string_view gui_key_name(GuiKey key) noexcept {
    const auto i = static_cast<std::size_t>(key);
    // A value cast from outside the list gives an empty name instead of reading past the table.
    return i < gui_key_names.size() ? gui_key_names[i] : std::string_view{};
}

std::optional<GuiKey> gui_key_from_name(std::string_view name) noexcept {
    for (std::size_t i = 0; i < gui_key_names.size(); ++i) {
        if (gui_key_names[i] == name) {
            return static_cast<GuiKey>(i);
        }
    }
    return std::nullopt;
}

std::optional<GuiKey> gui_key_of(KeyCode key) noexcept {
    const std::uint16_t c = code(key);
    if (c >= code(KeyCode::A) && c <= code(KeyCode::Z)) {
        return offset(GuiKey::A, c - code(KeyCode::A));
    }
    // The run starts at 1; both zero keys are handled in the switch below.
    if (c >= code(KeyCode::Digit1) && c <= code(KeyCode::Digit9)) {
        return offset(GuiKey::Num1, c - code(KeyCode::Digit1));
    }
    if (c >= code(KeyCode::Numpad1) && c <= code(KeyCode::Numpad9)) {
        return offset(GuiKey::Num1, c - code(KeyCode::Numpad1));
    }
    if (c >= code(KeyCode::F1) && c <= code(KeyCode::F12)) {
        return offset(GuiKey::F1, c - code(KeyCode::F1));
    }
    if (c >= code(KeyCode::F13) && c <= code(KeyCode::F20)) {
        return offset(GuiKey::F13, c - code(KeyCode::F13));
    }
    switch (key) {
    case KeyCode::Digit0:
    case KeyCode::Numpad0:
        return GuiKey::Num0;
    case KeyCode::ArrowDown:
        return GuiKey::ArrowDown;
    case KeyCode::ArrowLeft:
        return GuiKey::ArrowLeft;
    case KeyCode::ArrowRight:
        return GuiKey::ArrowRight;
    case KeyCode::ArrowUp:
        return GuiKey::ArrowUp;
    case KeyCode::Escape:
        return GuiKey::Escape;
    case KeyCode::Tab:
        return GuiKey::Tab;
    case KeyCode::Backspace:
        return GuiKey::Backspace;
    case KeyCode::Enter:
    case KeyCode::NumpadEnter:
        return GuiKey::Enter;
    case KeyCode::Space:
        return GuiKey::Space;
    case KeyCode::Insert:
        return GuiKey::Insert;
    case KeyCode::Delete:
        return GuiKey::Delete;
    case KeyCode::Home:
        return GuiKey::Home;
    case KeyCode::End:
        return GuiKey::End;
    case KeyCode::PageUp:
        return GuiKey::PageUp;
    case KeyCode::PageDown:
        return GuiKey::PageDown;
    case KeyCode::Minus:
    case KeyCode::NumpadSubtract:
        return GuiKey::Minus;
    case KeyCode::Equals:
    case KeyCode::NumpadAdd:
        return GuiKey::PlusEquals;
    // Keys without a GUI counterpart still reach the event list, with an empty `key`.
    default:
        return std::nullopt;
    }
}

} // namespace engine
