/*
 * Connects Window components with the platform in both directions. Early in the frame,
 * window_events_system turns queued raw events into component changes and typed events, and a
 * close request for the primary window then becomes an exit event. In Last,
 * apply_window_changes_system compares the Window entities with the SDL table and creates, updates
 * or destroys native windows. HeldCursorMoves carries cursor changes made after a press from one
 * frame to the next.
 */
#include "engine/window/window_plugin.hpp"

#include <algorithm>
#include <variant>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/window/sdl_runner.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace engine {

namespace {

void set_cursor(Query<Data<Entity, Window&>>& windows, Entity window, std::optional<Vec2> physical) {
    if (auto w = windows.get(window)) {
        std::get<1>(*w).write_silently().physical_cursor_position = physical;
    }
}

// Holds a cursor change for the next frame, replacing one held for the same window.
void hold(HeldCursorMoves& held, Entity window, std::optional<Vec2> physical) {
    // There is one entry per window: a later move overwrites the earlier one, so only the last
    // position of the frame carries over.
    auto it = std::find_if(held.moves.begin(), held.moves.end(), [&](const auto& m) { return m.first == window; });
    if (it != held.moves.end()) {
        it->second = physical;
    } else {
        held.moves.emplace_back(window, physical);
    }
}

} // namespace

void window_events_system(Read<RawEventQueue> queue, Query<Data<Entity, Window&>> windows,
                          EventOut<WindowResized> resized, EventOut<WindowFocused> focused,
                          EventOut<WindowCloseRequested> close_requested, Persistent<HeldCursorMoves> held) {
    // Last frame's held moves go first, so that this frame's events can override them. The
    // exchange empties the list before the loop, which leaves it free for the moves held further
    // down.
    for (const auto& [window, physical] : std::exchange(held->moves, {})) {
        set_cursor(windows, window, physical);
    }
    const std::vector<RawEvent>& events = queue->events;
    // Starts past the last index, so a frame without a press holds nothing back.
    std::size_t held_from = events.size(); // the event after the frame's last button press
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (const auto* b = std::get_if<RawMouseButton>(&events[i]); b != nullptr && b->pressed) {
            held_from = i + 1;
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const RawEvent& event = events[i];
        // For press, release, move, held_from is 1 and the move at index 2 is held. Resize, focus
        // and close events ignore the flag and are handled at once.
        const bool after_press = i >= held_from;
        std::visit(
            vosk_core::Overloaded{
                [&](const RawWindowResized& e) {
                    if (auto w = windows.get(e.window)) {
                        Tracked<Window> window = std::get<1>(*w);
                        // The pixels are stored first because width() and height() derive from
                        // them: 1920 × 1080 at a factor of 1.5 is sent as 1280 × 720.
                        window->resolution.set_physical(e.physical_width, e.physical_height);
                        resized.send(WindowResized{e.window, window->resolution.width(), window->resolution.height()});
                    }
                },
                [&](const RawWindowFocused& f) {
                    if (auto w = windows.get(f.window)) {
                        std::get<1>(*w)->focused = f.focused;
                        focused.send(WindowFocused{f.window, f.focused});
                    }
                },
                [&](const RawCursorMoved& m) {
                    after_press ? hold(*held, m.window, m.position) : set_cursor(windows, m.window, m.position);
                },
                [&](const RawCursorLeft& l) {
                    after_press ? hold(*held, l.window, std::nullopt) : set_cursor(windows, l.window, std::nullopt);
                },
                [&](const RawWindowCloseRequested& c) {
                    if (windows.contains(c.window)) {
                        close_requested.send(WindowCloseRequested{c.window});
                    }
                },
                [](const auto&) {},
            },
            event);
    }
}

void exit_on_primary_closed_system(EventIn<WindowCloseRequested> requests,
                                   Query<Data<Entity>, With<PrimaryWindow>> primary, EventOut<ExitEvent> exit) {
    for (const WindowCloseRequested& r : requests.read()) {
        if (primary.contains(r.window)) {
            // One exit event is enough, even if several requests name the primary window.
            exit.send(ExitEvent{0});
            return;
        }
    }
}

void apply_window_changes_system(Query<Data<Entity, Window&, Opt<const PrimaryWindow&>>> windows,
                                 Write<SdlWindows> native) {
    if (!native.get().active()) {
        return;
    }
    SdlWindows& table = native.write_silently();
    std::vector<Entity> alive;
    windows.for_each([&](Entity e, Tracked<Window> window, const PrimaryWindow* primary) {
        alive.push_back(e);
        if (table.find(e) == nullptr) {
            // A failed creation is only logged; while find() still returns null for the entity,
            // the next run tries again.
            if (auto r = table.create(e, window.write_silently(), primary != nullptr); !r) {
                vosk_core::logger("engine::window").error("{}", r.error());
            }
            // create() was given the current Window, so apply() takes over from the next run on.
            return;
        }
        // Only a pending warp needs a write; everything else is read.
        if (window.get().cursor_warp) {
            table.apply(e, window.write_silently());
        } else {
            Window copy = window.get();
            table.apply(e, copy);
        }
    });
    // The list of living entities comes from the query, so an entity that lost only its Window
    // component has its native window destroyed too.
    for (Entity e : table.entities()) {
        if (std::find(alive.begin(), alive.end(), e) == alive.end()) {
            table.destroy(e);
        }
    }
}

std::optional<Entity> primary_window(World& world) {
    auto q = world.query<Data<Entity>, With<PrimaryWindow>>();
    auto r = q.single();
    if (!r) {
        return std::nullopt;
    }
    return *r;
}

void WindowPlugin::build(App& app) {
    if (!app.has_plugin<InputPlugin>()) {
        app.add_plugin(InputPlugin{});
    }
    app.init_resource<SdlWindows>();
    app.add_event<WindowResized>();
    app.add_event<WindowFocused>();
    app.add_event<WindowCloseRequested>();
    if (settings.primary_window) {
        app.world().spawn(Window(*settings.primary_window), PrimaryWindow{});
    }
    app.add_systems(PreUpdate, system<&window_events_system>().in_set(InputSet::Update));
    if (settings.exit_on_primary_closed) {
        // Ordered after the set that sends the close requests, so that a request can lead to the
        // exit event in the same frame.
        app.add_systems(PreUpdate, system<&exit_on_primary_closed_system>().after(InputSet::Update));
    }
    app.add_systems(Last, system<&apply_window_changes_system>().in_set(WindowSet::Apply));
    if (!settings.headless) {
        app.set_runner(run_sdl);
    }
}

} // namespace engine
