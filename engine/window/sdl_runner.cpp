/*
 * Runs an app in real windows: starts SDL video, creates the windows, finishes the app's start-up,
 * loops over frames and takes everything down again. Within a frame, input is pumped first, then
 * the app updates, the buffers are swapped, the exit code is checked and the loop may sleep. The
 * window table and the GL surface live as resources in the World, shared with the app's systems.
 * Once the display check has passed, success and failure go through the same teardown, whose order
 * matters because GL objects must go before the windows.
 */
#include "engine/window/sdl_runner.hpp"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/app/app.hpp"
#include "engine/input/raw_event.hpp"
#include "engine/window/frame_pacer.hpp"
#include "engine/window/gl_surface.hpp"
#include "engine/window/sdl_event.hpp"
#include "engine/window/sdl_windows.hpp"
#include "engine/window/window_plugin.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

spdlog::logger& log() {
    return vosk_core::logger("engine::window");
}

// What the app itself reports (a failed start-up step, say) is the app's, not the window's.
spdlog::logger& app_log() {
    return vosk_core::logger("engine::app");
}

// An empty variable counts as unset, so the error message never shows a blank.
std::string_view env_or_unset(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : "unset";
}

// SDL falls back to its drivers without a screen (offscreen, dummy) when no display can be
// reached. Unless one of them was asked for, there is then no window anyone could see: an error.
vosk_core::Result<void> check_display() {
    // SDL returns null when no driver is active; a string_view must not be built from that.
    const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool screenless = driver == "offscreen" || driver == "dummy";
    // The hint also reflects the SDL_VIDEODRIVER environment variable, so a run that asks for a
    // driver there passes even when it has no screen.
    if (!screenless || (asked != nullptr && *asked != '\0')) {
        return {};
    }
    return std::unexpected(vosk_core::Error(
        fmt::format("Failed to open the window: no display could be reached (DISPLAY {}, WAYLAND_DISPLAY {})",
                    env_or_unset("DISPLAY"), env_or_unset("WAYLAND_DISPLAY"))));
}

// Goes on after a failure, so each window that cannot be created is logged, and returns false if
// there was one.
bool create_windows(World& world, SdlWindows& table) {
    const std::optional<Entity> primary = primary_window(world);
    auto q = world.query<Data<Entity, Window&>>();
    bool ok = true;
    q.for_each([&](Entity e, Tracked<Window> window) {
        // The window is written silently, so that filling it in does not count as a change.
        // Without a primary window the comparison is false for each entity.
        if (auto r = table.create(e, window.write_silently(), primary == e); !r) {
            log().error("{}", r.error());
            ok = false;
        }
    });
    // Published only when all windows exist and one is primary; later code therefore treats a
    // missing surface as normal.
    if (ok && primary) {
        world.insert_resource(GlSurface{table.find(*primary), table.gl_context(*primary)});
    }
    return ok;
}

void pump(World& world, SdlWindows& table, std::optional<Entity> primary) {
    std::vector<RawEvent>& queue = world.init_resource<RawEventQueue>().events;
    const SdlWindowLookup lookup = [&](std::uint32_t id) -> std::optional<SdlWindowRef> {
        const std::optional<Entity> e = table.entity_of(id);
        if (!e) {
            return std::nullopt;
        }
        return SdlWindowRef{*e, table.platform_scale_factor(*e)};
    };
    SDL_Event event;
    // Drains SDL's queue completely before the update, so the app sees this frame's input in this
    // frame.
    while (SDL_PollEvent(&event) != 0) {
        // Translation only appends, so the entries from this index on came from the current event.
        // Resizes among them are also noted in the table.
        const std::size_t before = queue.size();
        translate_sdl_event(event, lookup, primary.value_or(Entity::placeholder()), queue);
        for (std::size_t i = before; i < queue.size(); ++i) {
            if (const auto* r = std::get_if<RawWindowResized>(&queue[i])) {
                table.note_resized(r->window, r->physical_width, r->physical_height);
            }
        }
    }
}

void release_gl_objects(World& world) {
    const GlSurface* surface = world.resource<GlSurface>();
    GlSurfaceReleases* releases = world.resource_mut<GlSurfaceReleases>();
    // Without a surface there is no context to make current, so the releases are not called.
    if (surface == nullptr || releases == nullptr) {
        return;
    }
    (void)surface->make_current();
    // Taken out first: a release may remove resources.
    const std::vector<std::function<void(World&)>> list = std::move(releases->releases);
    for (const auto& release : list) {
        release(world);
    }
}

int loop(App& app, SdlWindows& table) {
    World& world = app.world();
    FramePacer pacer;
    for (;;) {
        // Looked up every frame, as systems may close or replace the primary window. The same
        // value then serves both the events and the pacing of this frame.
        const std::optional<Entity> primary = primary_window(world);
        pump(world, table, primary);
        // A failed update ends the loop with code 1, before its frame is swapped.
        if (auto r = app.update(); !r) {
            app_log().error("{}", r.error());
            return 1;
        }
        // Fetched after the update, which may have removed or replaced the resource.
        if (const GlSurface* surface = world.resource<GlSurface>()) {
            surface->swap();
        }
        // Checked after the swap, so the last frame still reaches the screen.
        if (auto code = app.exit_code()) {
            return *code;
        }
        // Sleeps only when the table gives an interval; with none, or without a primary window,
        // the loop goes straight on.
        if (const auto interval = primary ? table.unsynced_frame_interval(*primary) : std::nullopt) {
            pacer.wait(*interval);
        }
    }
}

} // namespace

// Returns the process exit code. Each return after a successful init is paired with one
// SDL_QuitSubSystem, as SDL counts the inits of a subsystem.
int run_sdl(App& app) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log().error("Failed to open the window: no video output ({})", SDL_GetError());
        return 1;
    }
    if (auto display = check_display(); !display) {
        log().error("{}", display.error());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    World& world = app.world();
    SdlWindows& table = world.init_resource<SdlWindows>();
    table.set_active(true);
    // Stays 1 unless the loop is reached, so failed windows and a failed start-up both report
    // failure.
    int code = 1;
    if (create_windows(world, table)) {
        // Comes after the windows, so start-up steps already find the GL surface and a current
        // context.
        app.finish();
        if (app.failure()) {
            app_log().error("{}", *app.failure());
        } else {
            code = loop(app, table);
        }
    }
    // Must run before destroy_all: the releases need a live context to delete their GL objects in.
    release_gl_objects(world);
    // The table is looked up again: systems may have replaced the resource.
    if (SdlWindows* t = world.resource_mut<SdlWindows>()) {
        t->destroy_all();
        t->set_active(false);
    }
    (void)world.remove_resource<GlSurface>();
    // Comes last, once the windows are gone, as they depend on the video subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return code;
}

} // namespace engine
