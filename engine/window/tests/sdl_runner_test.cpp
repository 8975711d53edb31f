// Real-window tests. The offscreen ones run under SDL_VIDEODRIVER=offscreen (the test environment's
// default); the X11 one only under xvfb-run with SDL_VIDEODRIVER=x11 (its own CTest entry).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/window/frame_pacer.hpp"
#include "engine/window/gl_surface.hpp"
#include "engine/window/sdl_windows.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/app/scoped_environment.hpp"
#include "testing/app/test_app.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {
namespace {

// Reads the environment, not the driver SDL really chose; an unset variable matches nothing.
bool video_driver_is(std::string_view driver) {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d != nullptr && driver == d;
}

// What the probe systems saw. It is a resource of the app and is copied out after the run, so the
// tests can check it once the app is gone.
struct Observed {
    bool surface_at_startup = false;
    int gl_version = 0;
    bool core_profile = false;
    std::uint32_t drawable_width = 0;
    std::size_t frames = 0;
    std::optional<std::vector<VideoMode>> modes;
    std::string native_title;
    std::optional<std::chrono::nanoseconds> unsynced_frame_interval;
};

// The surface is optional here so that a missing one shows up as `surface_at_startup` staying
// false. The GL calls need the context to be current, hence the check around them.
void startup_probe_system(MaybeRead<GlSurface> surface, Write<Observed> seen) {
    seen->surface_at_startup = static_cast<bool>(surface);
    if (surface) {
        seen->gl_version = epoxy_gl_version();
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        seen->core_profile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
        seen->drawable_width = surface->drawable_size().first;
    }
}

// Changes the title in frame 1, reads it back in frame 2, then ends the app (or asks SDL to quit).
void frame_probe_system(Query<Data<Entity, Window&>, With<PrimaryWindow>> window, Read<SdlWindows> native,
                        Write<Observed> seen, EventOut<ExitEvent> exit) {
    // Without a primary window the frame is not counted.
    auto w = window.single();
    if (!w) {
        return;
    }
    auto [entity, win] = *w;
    ++seen->frames;
    if (seen->frames == 1) {
        win->title = "renamed";
        win->cursor.icon = SystemCursorIcon::IBeam;
    } else if (seen->frames == 2) {
        seen->native_title = SDL_GetWindowTitle(native->find(entity));
        seen->modes = native->video_modes(entity);
        // Read in frame 2, along with the title, because the window must exist and the changes
        // from frame 1 must have reached SDL by then.
        seen->unsynced_frame_interval = native->unsynced_frame_interval(entity);
        // The two endings give different codes: a quit event travels through the SDL loop and ends
        // with 0, whereas the event below carries 7 straight to the exit code.
        if (video_driver_is("x11")) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else {
            exit.send(ExitEvent{7});
        }
    }
}

// Runs a whole app with a 64x48 window and both probes, and returns its exit code. Shared by the
// offscreen, no-display and X11 tests.
int run_probe_app(Observed& out) {
    TestApp app;
    Window settings;
    settings.title = "probe";
    settings.resolution.set(64.0f, 48.0f);
    app.add_plugin(WindowPlugin{{.primary_window = settings}});
    app.init_resource<Observed>();
    app.add_systems(Startup, system<&startup_probe_system>());
    app.add_systems(Update, system<&frame_probe_system>());
    const int code = app.run();
    // The world outlives `run`, so the results can still be read here.
    out = *app.world().resource<Observed>();
    // The surface must be gone from the world once the runner has returned, also when no window
    // was ever opened.
    EXPECT_EQ(app.world().resource<GlSurface>(), nullptr);
    return code;
}

TEST(SdlOffscreen, runner_opens_a_gl_45_core_window_before_the_first_frame_and_returns_the_exit_code) {
    if (!video_driver_is("offscreen")) {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    Observed seen;
    EXPECT_EQ(run_probe_app(seen), 7);
    EXPECT_TRUE(seen.surface_at_startup);
    EXPECT_GE(seen.gl_version, 45);
    EXPECT_TRUE(seen.core_profile);
    // The requested width of 64 comes back unchanged, as one pixel per unit is expected here.
    EXPECT_EQ(seen.drawable_width, 64u);
    EXPECT_EQ(seen.native_title, "renamed");
    EXPECT_TRUE(seen.modes.has_value());
    EXPECT_FALSE(seen.unsynced_frame_interval.has_value()) << "the offscreen driver takes vsync: no sleeping";
}

// Without a display SDL would fall back to its screenless driver and the app would run unseen;
// the runner stops instead, with one line and a failure code, before any frame.
TEST(SdlOffscreen, no_reachable_display_stops_with_one_line_and_code_1) {
    if (!video_driver_is("offscreen")) {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    const char* unreachable = "127.0.0.1:97"; // a display number no X server here listens on
    // Null stands for an unset variable. The cast gives both elements the same type, which the
    // braced list needs.
    for (const char* display : {static_cast<const char*>(nullptr), unreachable}) {
        // SDL_VIDEODRIVER is removed as well, because a driver asked for by name would be accepted
        // even without a screen.
        const ScopedEnvironment env{{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", nullptr}};
        vosk_core::LogCapture logs;
        Observed seen;
        EXPECT_EQ(run_probe_app(seen), 1) << (display ? display : "unset");
        EXPECT_FALSE(seen.surface_at_startup);
        EXPECT_EQ(seen.frames, 0u);
        std::vector<std::string> errors;
        for (const vosk_core::CapturedLine& line : logs.lines()) {
            // Warnings count too, so the single line expected below is the only complaint of
            // either kind.
            if (line.level >= spdlog::level::warn) {
                errors.push_back(line.target + ": " + line.text);
            }
        }
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(errors[0], fmt::format("engine::window: Failed to open the window: no display could be reached "
                                         "(DISPLAY {}, WAYLAND_DISPLAY unset)",
                                         display ? display : "unset"));
    }
}

// Fails in the first start-up run, after the window has been opened, so the error comes from the
// app and not from the window code.
SystemResult failing_startup_system() {
    return std::unexpected(vosk_core::Error("Failed to load item database: not found"));
}

// A failed start-up step is the app's failure: logged as the app's, not as a window fault.
TEST(SdlOffscreen, a_failing_frame_ends_the_loop_with_code_1_logged_as_the_apps) {
    if (!video_driver_is("offscreen")) {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    vosk_core::LogCapture logs;
    TestApp app;
    app.add_plugin(WindowPlugin{});
    app.add_systems(Startup, system<&failing_startup_system>());
    EXPECT_EQ(app.run(), 1);
    std::vector<std::string> errors;
    for (const vosk_core::CapturedLine& line : logs.lines()) {
        // Counts errors only, so a warning from the platform does not fail this test.
        if (line.level >= spdlog::level::err) {
            errors.push_back(line.target + ": " + line.text);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors[0].starts_with("engine::app: ")) << errors[0];
    EXPECT_NE(errors[0].find("Failed to load item database: not found"), std::string::npos) << errors[0];
}

TEST(FramePacer, frames_start_one_interval_apart_and_a_late_loop_starts_afresh) {
    using namespace std::chrono_literals;
    const FramePacer::Clock::time_point t0{};
    FramePacer pacer;
    // Both times are in milliseconds after `t0`: when a frame finished, and when the pacer should
    // let the next one begin.
    struct Step {
        std::chrono::milliseconds frame_end;
        std::chrono::milliseconds next_start;
    };
    // Frames of 2 ms at 16 ms intervals, then one of 30 ms, then short ones again.
    const Step steps[] = {{2ms, 2ms}, {4ms, 18ms}, {20ms, 34ms}, {36ms, 50ms}, {80ms, 80ms}, {82ms, 96ms}};
    // The first call has no earlier start to build on and returns 2 at once. Then 2 + 16 = 18, 18
    // + 16 = 34 and 34 + 16 = 50. The long frame ends at 80, past the 66 that was due, so the next
    // starts right away at 80 and the one after at 80 + 16 = 96, with no rush to catch up.
    for (const Step& step : steps) {
        EXPECT_EQ(pacer.next_frame_start(t0 + step.frame_end, 16ms), t0 + step.next_start)
            << "frame ending at " << step.frame_end.count() << " ms";
    }
}

TEST(FramePacer, the_interval_is_the_refresh_period_or_a_60th_of_a_second) {
    using namespace std::chrono;
    // The cast cuts fractions: 1000000 / 144 is 6944.4 and 1000000 / 60 is 16666.7. Zero and
    // negative rates both count as unknown.
    EXPECT_EQ(duration_cast<microseconds>(refresh_interval(144)), microseconds(6944));
    EXPECT_EQ(duration_cast<microseconds>(refresh_interval(0)), microseconds(16666));
    EXPECT_EQ(duration_cast<microseconds>(refresh_interval(-1)), microseconds(16666));
}

TEST(SdlX11, swaps_frames_and_ends_with_code_0_when_asked_to_quit) {
    if (!video_driver_is("x11")) {
        GTEST_SKIP() << "runs under xvfb-run with SDL_VIDEODRIVER=x11";
    }
    Observed seen;
    EXPECT_EQ(run_probe_app(seen), 0);
    EXPECT_TRUE(seen.surface_at_startup);
    EXPECT_GE(seen.gl_version, 45);
    // At least 2, not exactly 2: the quit is only queued in frame 2, and further frames may run
    // before the app ends.
    EXPECT_GE(seen.frames, 2u);
    EXPECT_EQ(seen.native_title, "renamed");
    ASSERT_TRUE(seen.modes.has_value());
    EXPECT_FALSE(seen.modes->empty());
    // The virtual X server refuses vsync and tells no refresh rate: the runner paces to 60 a second.
    ASSERT_TRUE(seen.unsynced_frame_interval.has_value());
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(*seen.unsynced_frame_interval).count(), 16666);
}

} // namespace
} // namespace engine
