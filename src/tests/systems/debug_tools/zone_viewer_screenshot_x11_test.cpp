// The zone viewer's window, screenshotted from outside while the client runs under Xvfb
// (zone_viewer_screenshot_test.sh starts it and passes the window id). The shot is written as a PNG
// and must show the zone drawn, not the clear colour: the test polls until the zone has loaded.

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "src/tests/ui/x_window_image.hpp"
#include "testing/render/zone_render_app.hpp"

namespace vosk_client {
namespace {

// The share of pixels that differ from the clear colour (sRGB 0.7, 0.9, 1.0) by more than a small
// tolerance, and the number of distinct colours.
struct Coverage {
    double drawn = 0.0;
    std::size_t colours = 0;
};

Coverage coverage(const testing::XWindowImage& image) {
    std::size_t drawn = 0;
    std::set<std::uint32_t> colours;
    const std::size_t count = image.rgba.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const int r = image.rgba[i * 4];
        const int g = image.rgba[i * 4 + 1];
        const int b = image.rgba[i * 4 + 2];
        if (std::abs(r - 179) + std::abs(g - 230) + std::abs(b - 255) > 12) {
            ++drawn;
        }
        colours.insert(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
    }
    return {count == 0 ? 0.0 : static_cast<double>(drawn) / static_cast<double>(count), colours.size()};
}

TEST(ZoneViewerScreenshotX11, the_generated_zone_is_drawn) {
    const char* window_text = std::getenv("VOSK_ZONE_VIEWER_WINDOW");
    const char* out = std::getenv("VOSK_ZONE_VIEWER_PNG");
    if (window_text == nullptr || out == nullptr) {
        GTEST_SKIP() << "run by zone_viewer_screenshot_test.sh";
    }
    const unsigned long window = std::stoul(window_text);
    std::optional<testing::XWindowImage> image;
    Coverage seen;
    // The sanitizer build loads the zone in some seconds; give it up to three minutes.
    for (int attempt = 0; attempt < 180; ++attempt) {
        image = testing::read_x_window_image(window);
        ASSERT_TRUE(image.has_value()) << "no image of window " << window;
        seen = coverage(*image);
        if (seen.drawn > 0.5 && seen.colours > 200) {
            // One more second, so that the shot shows a settled frame.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            image = testing::read_x_window_image(window);
            seen = coverage(*image);
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ASSERT_TRUE(vosk_testing_render::write_png_file(out, image->width, image->height, image->rgba));
    EXPECT_GT(seen.drawn, 0.5) << "the window shows mostly the clear colour; see " << out;
    EXPECT_GT(seen.colours, 200u) << "too few colours for a drawn zone; see " << out;
}

} // namespace
} // namespace vosk_client
