#pragma once

#include <cstdint>

#include "engine/input/button_input.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };
inline constexpr std::size_t mouse_button_count = 5;

// Wheel amounts come in lines (notches) or pixels. SDL2 reports lines on every platform we build
// for; Pixel exists for touchpads that report fine-grained amounts.
enum class MouseScrollUnit : std::uint8_t { Line, Pixel };

using KeyState = ButtonInput<KeyCode, key_code_count>;
using MouseButtonState = ButtonInput<MouseButton, mouse_button_count>;

} // namespace engine
