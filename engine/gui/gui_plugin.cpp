/*
 * Turns the frame's raw platform events into GUI events and brackets the GUI frame with a begin
 * and an end system. The begin system visits the raw queue in order through a `Feed`, which drops
 * events of other windows, appends the rest to the frame input and updates the held keys and
 * buttons. That held state persists between frames, because a key pressed in one frame must still
 * count as a modifier in later ones. The plugin registers both systems and the resources they use.
 */
#include "engine/gui/gui_plugin.hpp"

#include <utility>

#include "engine/app/app.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/window/clipboard.hpp"

namespace engine {

namespace {

// Lives for one pass over the queue; `state` and `out` are references, so both must outlive it.
// `std::visit` picks a `feed` overload by event type, which is why ignored events need an empty
// one too.
struct Feed {
    Entity primary;
    float scale;
    GuiFeedState& state;
    std::vector<GuiEvent>& out;

    // A placeholder window marks an event that belongs to no window in particular, and it is
    // accepted.
    [[nodiscard]] bool ours(Entity window) const { return window == primary || window.is_placeholder(); }

    void feed(const RawKey& e) {
        if (!ours(e.window)) {
            return;
        }
        // The held set changes before the modifiers are read, so a modifier's own press already
        // counts as held and its own release no longer does.
        e.pressed ? state.keys.press(e.key) : state.keys.release(e.key);
        out.emplace_back(GuiKeyEvent{e.key, gui_key_of(e.key), e.pressed, e.pressed && e.repeat,
                                     GuiModifiers::from(held_modifiers(state.keys))});
    }
    void feed(const RawMouseButton& e) {
        if (ours(e.window)) {
            e.pressed ? state.buttons.press(e.button) : state.buttons.release(e.button);
            out.emplace_back(GuiPointerButton{e.button, e.pressed});
        }
    }
    void feed(const RawCursorMoved& e) {
        // Physical pixels to logical points: x = 300 at scale 1.5 becomes 200.
        if (ours(e.window)) {
            out.emplace_back(GuiPointerMoved{e.position / scale});
        }
    }
    void feed(const RawCursorLeft& e) {
        if (ours(e.window)) {
            out.emplace_back(GuiPointerGone{});
        }
    }
    void feed(const RawWheel& e) {
        if (ours(e.window)) {
            out.emplace_back(GuiScroll{e.delta});
        }
    }
    void feed(const RawText& e) {
        if (ours(e.window) && !e.text.empty()) {
            out.emplace_back(GuiTextEvent{e.text});
        }
    }
    void feed(const RawWindowFocused& e) {
        // Key releases may go elsewhere once the focus is lost, so releases are made up here for
        // what is still held; otherwise a key or button would stay down in the GUI.
        if (ours(e.window) && !e.focused) {
            for (KeyCode k : state.keys.get_pressed()) {
                state.keys.release(k);
                out.emplace_back(GuiKeyEvent{k, gui_key_of(k), false, false, GuiModifiers{}});
            }
            for (MouseButton b : state.buttons.get_pressed()) {
                state.buttons.release(b);
                out.emplace_back(GuiPointerButton{b, false});
            }
        }
    }
    void feed(const RawMouseMotion&) {}
    void feed(const RawWindowResized&) {}
    void feed(const RawWindowCloseRequested&) {}
};

} // namespace

void gui_begin_frame_system(Write<GuiContext> gui, Read<RawEventQueue> raw, MaybeRead<Time> time,
                            Query<Data<Entity, const Window&>, With<PrimaryWindow>> window,
                            Persistent<GuiFeedState> feed) {
    GuiFrameInput input;
    // Without a primary window these defaults stay: scale 1, and only events that name no window
    // pass `ours`.
    Entity primary = Entity::placeholder();
    float scale = 1.0f;
    if (auto w = window.single()) {
        const auto& [entity, win] = *w;
        primary = entity;
        scale = win.resolution.scale_factor();
        input.screen_size = Vec2{win.resolution.width(), win.resolution.height()};
    }
    if (time) {
        input.delta_seconds = time->delta();
    }
    // `f` writes straight into `input.events`, so it must not be used after `input` is moved
    // below.
    Feed f{primary, scale, *feed, input.events};
    for (const RawEvent& e : raw->events) {
        std::visit([&](const auto& event) { f.feed(event); }, e);
    }
    gui->set_pixels_per_point(scale);
    gui->begin_frame(std::move(input));
}

void gui_process_output_system(Write<GuiContext> gui) {
    gui->end_frame();
}

std::optional<SystemCursorIcon> system_cursor_of(GuiCursor cursor) noexcept {
    switch (cursor) {
    case GuiCursor::None:
        return std::nullopt;
    case GuiCursor::Arrow:
        return SystemCursorIcon::Arrow;
    case GuiCursor::TextInput:
        return SystemCursorIcon::IBeam;
    case GuiCursor::ResizeAll:
        return SystemCursorIcon::SizeAll;
    case GuiCursor::ResizeNs:
        return SystemCursorIcon::SizeNs;
    case GuiCursor::ResizeEw:
        return SystemCursorIcon::SizeWe;
    case GuiCursor::ResizeNesw:
        return SystemCursorIcon::SizeNesw;
    case GuiCursor::ResizeNwse:
        return SystemCursorIcon::SizeNwse;
    case GuiCursor::Hand:
        return SystemCursorIcon::Hand;
    case GuiCursor::NotAllowed:
        return SystemCursorIcon::NotAllowed;
    }
    // Reached only by a value outside the enum.
    return SystemCursorIcon::Arrow;
}

void GuiPlugin::build(App& app) {
    app.init_resource<RawEventQueue>();
    app.init_resource<GuiContext>();
    // The context must exist before its clipboard functions can be set.
    app.world().resource_mut<GuiContext>()->set_clipboard(
        GuiClipboard{&platform_clipboard_text, &set_platform_clipboard_text});
    // The chain makes the raw input of this frame arrive before the GUI reads it.
    app.configure_sets(PreUpdate, sets(InputSet::Update, GuiSet::BeginFrame).chain());
    app.add_systems(PreUpdate, system<&gui_begin_frame_system>().in_set(GuiSet::BeginFrame));
    app.add_systems(PostUpdate, system<&gui_process_output_system>().in_set(GuiSet::ProcessOutput));
}

} // namespace engine
