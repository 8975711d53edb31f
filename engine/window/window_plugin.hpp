#pragma once

// The window plugin: spawns the primary `Window` entity, translates the platform's window events
// and applies window changes. Without `headless`, the app's runner becomes the SDL event loop
// (sdl_runner.hpp), which owns the main thread. With `headless`, the same Window entity exists with
// its size and scale but no native window; `InputInjector` stands in for the platform.
//
// Closing the primary window (or the process being asked to quit) sends `ExitEvent{0}` unless
// `exit_on_primary_closed` is false.

#include <optional>
#include <utility>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/app/plugin.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/input/raw_event.hpp"
#include "engine/window/sdl_windows.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_events.hpp"

namespace engine {

// Apply: window changes → platform (Last).
enum class WindowSet { Apply };

struct WindowPluginSettings {
    // The primary window to spawn; none spawns no window.
    std::optional<Window> primary_window = Window{};
    bool headless = false;
    bool exit_on_primary_closed = true;
};

// `WindowPlugin{{.headless = true}}`.
struct WindowPlugin final : Plugin {
    WindowPluginSettings settings;

    WindowPlugin(WindowPluginSettings s = {}) : settings(std::move(s)) {} // NOLINT: settings convert

    void build(App& app) override;
};

// Cursor changes that came after the last button press of a frame, kept for the next frame: the
// frame of a click sees the cursor where the click was made, as the GUI does (none: the cursor left).
struct HeldCursorMoves {
    std::vector<std::pair<Entity, std::optional<Vec2>>> moves;
};

// The raw window events → the `Window` components and the window events (InputSet::Update).
void window_events_system(Read<RawEventQueue> queue, Query<Data<Entity, Window&>> windows,
                          EventOut<WindowResized> resized, EventOut<WindowFocused> focused,
                          EventOut<WindowCloseRequested> close_requested, Persistent<HeldCursorMoves> held);
void exit_on_primary_closed_system(EventIn<WindowCloseRequested> requests,
                                   Query<Data<Entity>, With<PrimaryWindow>> primary, EventOut<ExitEvent> exit);
// Creates native windows for new Window entities, passes changes on, destroys windows of despawned
// entities. Does nothing while the SDL runner is not running.
void apply_window_changes_system(Query<Data<Entity, Window&, Opt<const PrimaryWindow&>>> windows,
                                 Write<SdlWindows> native);

// The primary window's entity, if there is exactly one.
[[nodiscard]] std::optional<Entity> primary_window(World& world);

} // namespace engine
