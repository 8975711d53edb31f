/*
 * Checks how game_window turns the graphics settings into the description of a window: mode,
 * physical size, title and present mode. Each test fills a GraphicsConfig, calls the function and
 * reads the fields of the engine::Window it returns.
 */
#include "src/app/game_window.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vosk_client {
namespace {

// Passes the size on as it is, so a test can hand in fractions, negative numbers and NaN.
GraphicsConfig windowed(float width, float height) {
    GraphicsConfig graphics;
    graphics.mode.value = GraphicsModeConfig::Window{width, height};
    return graphics;
}

TEST(GameWindow, a_window_takes_the_whole_pixels_of_the_configured_size) {
    struct Case {
        float width, height;
        std::uint32_t expected_width, expected_height;
    };
    // Fractions are cut off, not rounded: 720.9 gives 720. Negative sizes and NaN become 0 and
    // 1e20 becomes the largest 32-bit value, cases in which a plain cast to an unsigned integer
    // would be undefined.
    const Case cases[] = {
        {1280.5f, 720.9f, 1280, 720},
        {-5.0f, 720.0f, 0, 720},
        {std::numeric_limits<float>::quiet_NaN(), 1e20f, 0, std::numeric_limits<std::uint32_t>::max()},
    };
    for (const Case& c : cases) {
        const engine::Window window = game_window(windowed(c.width, c.height));
        EXPECT_EQ(window.mode, engine::WindowMode::Windowed);
        EXPECT_EQ(window.resolution.physical_width(), c.expected_width) << c.width;
        EXPECT_EQ(window.resolution.physical_height(), c.expected_height) << c.height;
        EXPECT_EQ(window.resolution.scale_factor(), 1.0f);
    }
}

TEST(GameWindow, full_screen_is_a_borderless_window_requested_at_1920_by_1080) {
    GraphicsConfig graphics;
    graphics.mode.value = GraphicsModeConfig::Fullscreen{};
    const engine::Window window = game_window(graphics);
    EXPECT_EQ(window.mode, engine::WindowMode::BorderlessFullscreen);
    EXPECT_EQ(window.resolution.physical_width(), 1920U);
    EXPECT_EQ(window.resolution.physical_height(), 1080U);
    EXPECT_EQ(window.title, game_window_title);
}

TEST(GameWindow, vsync_unless_disabled) {
    GraphicsConfig graphics;
    EXPECT_EQ(game_window(graphics).present_mode, engine::PresentMode::Fifo);
    // Fifo waits for the display's refresh, Immediate does not.
    graphics.disable_vsync = true;
    EXPECT_EQ(game_window(graphics).present_mode, engine::PresentMode::Immediate);
}

} // namespace
} // namespace vosk_client
