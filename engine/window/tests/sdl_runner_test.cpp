// Real-window tests. The offscreen ones run under SDL_VIDEODRIVER=offscreen (the test environment's
// default); the X11 one only under xvfb-run with SDL_VIDEODRIVER=x11 (its own CTest entry).
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/window/gl_surface.hpp"
#include "engine/window/sdl_windows.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

bool video_driver_is(std::string_view driver) {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d != nullptr && driver == d;
}

struct Observed {
    bool surface_at_startup = false;
    int gl_version = 0;
    bool core_profile = false;
    std::uint32_t drawable_width = 0;
    std::size_t frames = 0;
    std::optional<std::vector<VideoMode>> modes;
    std::string native_title;
};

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
        if (video_driver_is("x11")) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else {
            exit.send(ExitEvent{7});
        }
    }
}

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
    out = *app.world().resource<Observed>();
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
    EXPECT_EQ(seen.drawable_width, 64u);
    EXPECT_EQ(seen.native_title, "renamed");
    EXPECT_TRUE(seen.modes.has_value());
}

TEST(SdlX11, swaps_frames_and_ends_with_code_0_when_asked_to_quit) {
    if (!video_driver_is("x11")) {
        GTEST_SKIP() << "runs under xvfb-run with SDL_VIDEODRIVER=x11";
    }
    Observed seen;
    EXPECT_EQ(run_probe_app(seen), 0);
    EXPECT_TRUE(seen.surface_at_startup);
    EXPECT_GE(seen.gl_version, 45);
    EXPECT_GE(seen.frames, 2u);
    EXPECT_EQ(seen.native_title, "renamed");
    ASSERT_TRUE(seen.modes.has_value());
    EXPECT_FALSE(seen.modes->empty());
}

} // namespace
} // namespace engine
