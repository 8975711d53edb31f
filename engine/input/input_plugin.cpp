/*
 * Turns queued raw events into button state and typed input events. `InputPlugin::build` registers
 * the resources, the events and two systems. In PreUpdate `input_system` starts a new frame on
 * both states, then hands each raw event to `Translate` in queue order; in Last
 * `clear_raw_events_system` empties the queue. Events queued between those two systems are dropped
 * untranslated.
 */
#include "engine/input/input_plugin.hpp"

#include "engine/app/app.hpp"

namespace engine {

// Asks `held`, not `pressed`: a modifier tapped within one frame stays pressed for that frame, but
// must no longer count for events after its release.
Modifiers held_modifiers(const KeyState& keys) noexcept {
    return Modifiers{
        .alt = keys.held(KeyCode::LeftAlt) || keys.held(KeyCode::RightAlt),
        .ctrl = keys.held(KeyCode::LeftCtrl) || keys.held(KeyCode::RightCtrl),
        .shift = keys.held(KeyCode::LeftShift) || keys.held(KeyCode::RightShift),
        .super_key = keys.held(KeyCode::LeftSuper) || keys.held(KeyCode::RightSuper),
    };
}

namespace {

struct Translate {
    KeyState& keys;
    MouseButtonState& buttons;
    InputEventWriters& out;

    void translate(const RawKey& e) const {
        // The state changes before the event is sent, so the modifiers include this key. With Ctrl
        // down, S down and Ctrl up in one frame, S carries ctrl and the Ctrl release does not,
        // though `pressed` still reports Ctrl.
        e.pressed ? keys.press(e.key) : keys.release_after_frame_presses(e.key);
        out.keyboard.send(KeyboardInput{e.window, e.key, e.pressed ? ButtonState::Pressed : ButtonState::Released,
                                        e.pressed && e.repeat, held_modifiers(keys)});
    }
    void translate(const RawMouseButton& e) const {
        e.pressed ? buttons.press(e.button) : buttons.release_after_frame_presses(e.button);
        out.mouse_buttons.send(
            MouseButtonInput{e.window, e.button, e.pressed ? ButtonState::Pressed : ButtonState::Released});
    }
    void translate(const RawMouseMotion& e) const { out.motion.send(MouseMotion{e.delta}); }
    void translate(const RawCursorMoved& e) const { out.cursor_moved.send(CursorMoved{e.window, e.position}); }
    void translate(const RawCursorLeft& e) const { out.cursor_left.send(CursorLeft{e.window}); }
    void translate(const RawWheel& e) const { out.wheel.send(MouseWheel{e.window, e.unit, e.delta.x, e.delta.y}); }
    void translate(const RawText& e) const {
        if (!e.text.empty()) {
            out.text.send(TextInput{e.window, e.text});
        }
    }
    void translate(const RawWindowFocused& e) const {
        if (!e.focused) {
            // Releases at once, even keys pressed this frame, and sends no `KeyboardInput` or
            // `MouseButtonInput`: readers that track keys by events alone do not see these
            // releases.
            keys.release_all();
            buttons.release_all();
        }
    }
    // `std::visit` must compile for each alternative of the variant, so events that change nothing
    // here still need an overload.
    void translate(const RawWindowResized&) const {}
    void translate(const RawWindowCloseRequested&) const {}
};

} // namespace

void input_system(Read<RawEventQueue> queue, Write<KeyState> keys, Write<MouseButtonState> buttons,
                  InputEventWriters out) {
    KeyState& k = *keys;
    MouseButtonState& b = *buttons;
    // Must run before the loop: afterwards it would wipe the just_* flags that this frame's events
    // set.
    k.clear_just();
    b.clear_just();
    const Translate events{k, b, out};
    for (const RawEvent& e : queue->events) {
        std::visit([&](const auto& event) { events.translate(event); }, e);
    }
}

void clear_raw_events_system(Write<RawEventQueue> queue) {
    if (!queue.get().events.empty()) {
        queue.write_silently().events.clear();
    }
}

void InputPlugin::build(App& app) {
    app.init_resource<RawEventQueue>();
    app.init_resource<KeyState>();
    app.init_resource<MouseButtonState>();
    app.add_event<KeyboardInput>();
    app.add_event<MouseButtonInput>();
    app.add_event<MouseMotion>();
    app.add_event<MouseWheel>();
    app.add_event<CursorMoved>();
    app.add_event<CursorLeft>();
    app.add_event<TextInput>();
    app.add_systems(PreUpdate, system<&input_system>().in_set(InputSet::Update));
    app.add_systems(Last, system<&clear_raw_events_system>());
}

} // namespace engine
