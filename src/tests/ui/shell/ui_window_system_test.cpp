/*
 * Checks how monitor modes become a list of resolutions, what start-up does without a native
 * window, and how the configured graphics mode reaches the primary window. For the last, the test
 * writes the mode to Config, runs one step and reads the Window component back. Its three modes
 * follow one another in the same app, so the return to a window starts from the state that
 * fullscreen left.
 */
#include "src/ui/shell/ui_window_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using Resolutions = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(UiWindowMode, the_monitor_lists_each_size_once_in_ascending_order) {
    const std::vector<engine::VideoMode> modes = {
        {1920, 1080, 32, 60000}, {1280, 1024, 32, 60000}, {1920, 1080, 32, 144000},
        {1920, 1080, 24, 60000}, {800, 600, 32, 75000},   {1280, 720, 32, 60000},
    };
    // 1920 × 1080 comes three times, differing only in the last two fields, and is listed once.
    // Equal widths are ordered by height, so 1280 × 720 stands before 1280 × 1024.
    EXPECT_EQ(distinct_resolutions(modes), (Resolutions{{800, 600}, {1280, 720}, {1280, 1024}, {1920, 1080}}));
    EXPECT_TRUE(distinct_resolutions({}).empty());
}

// Headless: no native window, so the list stays empty and the settings fall back to 1920 × 1080.
TEST(UiWindowMode, without_a_native_window_start_up_warns_and_lists_nothing) {
    engine::TestApp app;
    app.insert_resource(Config{});
    (void)app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
    app.add_systems(engine::Startup, engine::system<&init_window_system>());
    ASSERT_TRUE(app.step(0.0));
    EXPECT_TRUE(app.world().resource<Config>()->graphics.monitor_resolutions.empty());
    EXPECT_EQ(app.logs().count("Window not found"), 1u);
}

TEST(UiWindowMode, the_window_follows_the_configured_mode_in_the_next_frame) {
    engine::TestApp app;
    app.insert_resource(Config{});
    engine::Window initial;
    // A factor other than 1 tells logical from physical size: 1280 × 1.5 = 1920 and 720 × 1.5 =
    // 1080.
    initial.resolution.set_base_scale_factor(1.5f);
    const engine::Entity window = app.world().spawn(std::move(initial), engine::PrimaryWindow{});
    app.add_systems(engine::Update, engine::system<&ui_window_system>());
    // Returns a copy fetched anew on each call, so every expectation sees the window as the latest
    // step left it.
    const auto shown = [&] { return *app.world().get<engine::Window>(window); };
    const auto set_mode = [&](GraphicsModeConfig mode) { app.world().resource_mut<Config>()->graphics.mode = mode; };

    set_mode({GraphicsModeConfig::Window{1280.0f, 720.0f}});
    ASSERT_TRUE(app.step(1.0 / 60.0));
    EXPECT_EQ(shown().mode, engine::WindowMode::Windowed);
    EXPECT_EQ(shown().resolution.physical_width(), 1920u) << "logical size × the platform's scale factor";
    EXPECT_EQ(shown().resolution.physical_height(), 1080u);

    set_mode({GraphicsModeConfig::Fullscreen{}});
    ASSERT_TRUE(app.step(1.0 / 60.0));
    EXPECT_EQ(shown().mode, engine::WindowMode::BorderlessFullscreen);

    set_mode({GraphicsModeConfig::Window{1024.0f, 768.0f}});
    ASSERT_TRUE(app.step(1.0 / 60.0));
    EXPECT_EQ(shown().mode, engine::WindowMode::Windowed);
    // width() and height() are the logical size, so the configured numbers come back without the
    // factor 1.5.
    EXPECT_FLOAT_EQ(shown().resolution.width(), 1024.0f);
    EXPECT_FLOAT_EQ(shown().resolution.height(), 768.0f);
}

} // namespace
} // namespace vosk_client
