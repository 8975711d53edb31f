#pragma once

// Input state and events. In PreUpdate, `InputSet::Update` translates the frame's raw events into
// `KeyState`, `MouseButtonState` and the input events (input_events.hpp). `KeyState` and
// `MouseButtonState` keep their just_* flags for exactly one frame. A release that follows a press
// of the same frame is reported in the next frame (button_input.hpp), so a tap shorter than a frame
// is still seen as a press. A window losing focus releases every held key and button, so nothing
// stays stuck down while another program has the keyboard.

#include "engine/app/events.hpp"
#include "engine/app/plugin.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/mouse.hpp"
#include "engine/input/raw_event.hpp"

namespace engine {

// GCC 12 reports this scoped enumerator as shadowing the `Update` schedule, though it is only ever
// reached as `InputSet::Update`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class InputSet { Update };
#pragma GCC diagnostic pop

struct InputEventWriters {
    using system_params =
        ParamList<EventOut<KeyboardInput>, EventOut<MouseButtonInput>, EventOut<MouseMotion>, EventOut<MouseWheel>,
                  EventOut<CursorMoved>, EventOut<CursorLeft>, EventOut<TextInput>>;
    EventOut<KeyboardInput> keyboard;
    EventOut<MouseButtonInput> mouse_buttons;
    EventOut<MouseMotion> motion;
    EventOut<MouseWheel> wheel;
    EventOut<CursorMoved> cursor_moved;
    EventOut<CursorLeft> cursor_left;
    EventOut<TextInput> text;
};

// Applies the queued raw input events in order (window events are the window layer's).
void input_system(Read<RawEventQueue> queue, Write<KeyState> keys, Write<MouseButtonState> buttons,
                  InputEventWriters out);
// Empties the raw queue at the end of the frame.
void clear_raw_events_system(Write<RawEventQueue> queue);

// The modifiers down at this moment of `keys`' input.
[[nodiscard]] Modifiers held_modifiers(const KeyState& keys) noexcept;

struct InputPlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
