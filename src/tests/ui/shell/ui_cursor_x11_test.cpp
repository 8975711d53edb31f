// The game's cursors as the X server shows them: the catalogue of the generated data in a real
// window, the pointer moved inside it, and the server's current cursor image read back through
// XFixes. Runs only under xvfb-run with SDL_VIDEODRIVER=x11 (its own CTest entry).

#include <cstdlib>
#include <string_view>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/window/sdl_windows.hpp"
#include "engine/window/window_plugin.hpp"
#include "src/tests/ui/ui_test_app.hpp"
#include "src/tests/ui/x_cursor_image.hpp"
#include "src/ui/shell/ui_requested_cursor_apply_system.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

struct XCursorSeen {
    int frames_since_loaded = -1;
    std::optional<testing::XCursorImage> image;
};

// Once the catalogue is complete: the pointer into the window, two frames for the cursor to
// show, then the server's cursor is read and the app asked to quit.
void x_cursor_probe_system(engine::Query<engine::Data<engine::Entity>, engine::With<engine::PrimaryWindow>> window,
                           engine::Read<engine::SdlWindows> native, engine::MaybeRead<UiResources> ui,
                           engine::Write<XCursorSeen> seen) {
    auto primary = window.single();
    if (!primary || !ui || !ui->loaded) {
        return;
    }
    ++seen->frames_since_loaded;
    if (seen->frames_since_loaded == 0) {
        SDL_WarpMouseInWindow(native->find(*primary), 40, 30);
    } else if (seen->frames_since_loaded == 3) {
        seen->image = testing::read_x_cursor_image();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

TEST(UiCursorX11, the_default_cursor_of_the_executable_is_the_windows_cursor) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::string_view(driver) != "x11") {
        GTEST_SKIP() << "runs under xvfb-run with SDL_VIDEODRIVER=x11";
    }
    testing::UiTestApp app;
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *app.device);
    engine::Window settings;
    settings.title = "cursor probe";
    settings.resolution.set(96.0f, 64.0f);
    app.add_plugin(engine::WindowPlugin{{.primary_window = settings}});
    app.init_resource<XCursorSeen>();
    app.add_systems(engine::PostUpdate, engine::system<&ui_requested_cursor_apply_system>());
    app.add_systems(engine::Update, engine::system<&x_cursor_probe_system>());
    EXPECT_EQ(app.run(), 0);

    ASSERT_TRUE(app.world().resource<XCursorSeen>()->image) << "no cursor image from the X server";
    const testing::XCursorImage& seen = *app.world().resource<XCursorSeen>()->image;
    const auto* assets = app.world().resource<engine::Assets<ExeResourceCursor>>();
    const ExeResourceCursor* expected = assets->get(app.ui()->cursor(UiCursorType::Default).handle);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(seen.width, expected->width);
    ASSERT_EQ(seen.height, expected->height);
    EXPECT_EQ(seen.hotspot_x, expected->hotspot_x);
    EXPECT_EQ(seen.hotspot_y, expected->hotspot_y);
    // Every opaque pixel as the server holds it (ARGB); transparent ones are 0 there.
    std::size_t opaque = 0;
    for (std::size_t i = 0; i < seen.argb.size(); ++i) {
        const std::uint8_t* p = expected->bgra->data() + i * 4;
        if (p[3] == 255) {
            const std::uint32_t argb = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            EXPECT_EQ(seen.argb[i], argb) << "pixel " << i;
            ++opaque;
        } else if (p[3] == 0) {
            EXPECT_EQ(seen.argb[i] >> 24, 0u) << "pixel " << i;
        }
    }
    EXPECT_GT(opaque, 100u);
}

} // namespace
} // namespace vosk_client
