// The standard group in a real window under SDL_VIDEODRIVER=offscreen (the test environment's
// default): frames are rendered through the window's GL context, the GUI is drawn over them, the
// frame and the camera's shape follow a resize, and the runner ends with the app's exit code.
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/app/task_pool_plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "engine/render/camera_3d.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/standard/standard_plugins.hpp"
#include "engine/window/sdl_windows.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

bool offscreen() {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d != nullptr && std::string_view(d) == "offscreen";
}

using Pixel = std::array<int, 3>;

// Reads one pixel of the window's back buffer; (x, y) from the top-left corner.
Pixel window_pixel(std::uint32_t x, std::uint32_t y, std::uint32_t height) {
    std::array<std::uint8_t, 4> p{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(height - 1 - y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
}

struct Probe {
    std::size_t frame = 0;
    bool use_named_font = false;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> first_size;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> resized;
    Pixel background{};
    Pixel gui{};
    std::uint32_t resized_target_width = 0;
    std::optional<float> first_aspect;
    std::optional<float> resized_aspect;
};

// Run-time font replacement: the defaults plus a key placed first in a named family.
void replace_fonts_system(Write<GuiContext> gui) {
    FontDefinitions fonts = FontDefinitions::defaults();
    fonts.font_data.insert_or_assign("Probe-Bold", FontData::from_static(embedded_font(EmbeddedFont::SansBold)));
    auto& family = fonts.families[FontFamily::named("Probe-Bold")];
    family.insert(family.begin(), "Probe-Bold");
    gui->set_fonts(std::move(fonts));
}

// A 48 × 48 GUI window in the top-left corner, its text in the named family.
void gui_window_system(Write<GuiContext> gui, Write<Probe> probe) {
    ImFont* font = gui->font(FontFamily::named("Probe-Bold"));
    probe->use_named_font = font != nullptr;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(48, 48));
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
    if (font != nullptr) {
        ImGui::PushFont(font);
    }
    ImGui::TextUnformatted("Hi");
    if (font != nullptr) {
        ImGui::PopFont();
    }
    ImGui::End();
}

void spawn_window_camera_system(Commands commands) {
    std::apply([&](auto... c) { commands.spawn(c...); }, Camera3dBundle{}.components());
}

float perspective_aspect(const Projection& projection) {
    return std::get<PerspectiveProjection>(projection.value).aspect;
}

// Frame 2: reads the window and the camera, then asks for a wider window. Frame 4: checks the
// frame's size and the camera's shape, and exits.
void readback_system(Read<RenderOutput> output, Read<RenderDevice> device,
                     Query<Data<Window&>, With<PrimaryWindow>> window, Query<Data<const Projection&>> camera,
                     Write<Probe> probe, EventOut<ExitEvent> exit) {
    const std::size_t frame = ++probe->frame;
    auto w = window.single();
    if (!w || !output->window_size) {
        return;
    }
    const auto [width, height] = *output->window_size;
    if (frame == 2) {
        probe->first_size = output->window_size;
        probe->background = window_pixel(width - 8, height - 8, height);
        probe->gui = window_pixel(24, 30, height);
        if (auto c = camera.single()) {
            probe->first_aspect = perspective_aspect(*c);
        }
        (*w)->resolution.set(192.0f, 96.0f);
    } else if (frame == 4) {
        probe->resized = output->window_size;
        probe->resized_target_width = device->renderer->main_target().desc().width;
        if (auto c = camera.single()) {
            probe->resized_aspect = perspective_aspect(*c);
        }
        exit.send(ExitEvent{3});
    }
}

void add_window_app(TestApp& app) {
    app.insert_resource(ClearColor::from_srgb(0.7f, 0.9f, 1.0f, 1.0f));
    app.insert_resource(Msaa{1});
    Window window;
    window.title = "probe";
    window.resolution.set(128.0f, 96.0f);
    app.add_plugins(StandardPlugins{}.disable<TaskPoolPlugin>().disable<TimePlugin>().set(
        WindowPlugin{{.primary_window = window}}));
    app.add_plugin(GuiPlugin{});
    app.init_resource<Probe>();
}

TEST(StandardWindow, renders_the_clear_colour_and_the_gui_into_the_window_and_follows_a_resize) {
    if (!offscreen()) {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    TestApp app;
    add_window_app(app);
    app.add_systems(PostStartup, system<&replace_fonts_system>());
    app.add_systems(Startup, system<&spawn_window_camera_system>());
    app.add_systems(Update, system<&gui_window_system>());
    app.add_systems(Last, system<&readback_system>().after(&render_system));

    ASSERT_EQ(app.run(), 3) << (app.failure() ? app.failure()->full_text() : "");

    const Probe& probe = *app.world().resource<Probe>();
    EXPECT_TRUE(probe.use_named_font);
    ASSERT_TRUE(probe.first_size.has_value());
    EXPECT_EQ(*probe.first_size, std::make_pair(128u, 96u));
    const Pixel sky{179, 230, 255}; // the clear colour's sRGB bytes
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(probe.background[c], sky[c], 2) << c;
    }
    EXPECT_LT(probe.gui[0] + probe.gui[1] + probe.gui[2], 150) << "the GUI window's dark background";
    ASSERT_TRUE(probe.resized.has_value());
    EXPECT_EQ(*probe.resized, std::make_pair(192u, 96u));
    EXPECT_EQ(probe.resized_target_width, 192u);
    // The camera takes the window's shape, so the scene is not stretched to fit it.
    EXPECT_EQ(probe.first_aspect, std::optional(128.0f / 96.0f));
    EXPECT_EQ(probe.resized_aspect, std::optional(2.0f));
    EXPECT_EQ(app.world().resource<RenderDevice>(), nullptr) << "GPU objects are released with the window";
}

void close_window_system(Query<Data<Entity>, With<PrimaryWindow>> window, Read<SdlWindows> native,
                         Persistent<int> frames) {
    if (++*frames != 2) {
        return;
    }
    auto e = window.single();
    ASSERT_TRUE(e.has_value());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(native->find(*e));
    SDL_PushEvent(&close);
}

TEST(StandardWindow, a_close_request_for_the_window_ends_the_loop_with_0) {
    if (!offscreen()) {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    TestApp app;
    add_window_app(app);
    app.add_systems(Update, system<&close_window_system>());
    EXPECT_EQ(app.run(), 0);
}

} // namespace
} // namespace engine
