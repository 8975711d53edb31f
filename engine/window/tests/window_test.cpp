/*
 * Checks the window types directly and the window plugin inside a headless app. The
 * WindowResolution and CustomCursor tests need no app; the HeadlessWindow tests push raw platform
 * events through InputInjector, run a frame with update(), then read the Window component or the
 * events a recording system collected. Nothing pushed reaches the component before update(),
 * because window_events_system translates it during the frame. State carries over between the
 * updates of one test, while each test gets a fixture of its own.
 */
#include "engine/window/window.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_injector.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

TEST(WindowResolution, logical_sizes_become_whole_clamped_pixels) {
    struct Case {
        float width, height, scale;
        std::uint32_t physical_width, physical_height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At a scale of 1 the fraction is cut, not rounded: 720.9 gives 720. 1e20 is beyond 32 bits
    // and stops at 4294967295, and the last case multiplies: 1280 × 1.5 = 1920.
    const std::vector<Case> cases{
        {1280.5f, 720.9f, 1.0f, 1280, 720},
        {-5.0f, 720.0f, 1.0f, 0, 720},
        {nan, 1e20f, 1.0f, 0, 4294967295u},
        {1280.0f, 720.0f, 1.5f, 1920, 1080},
    };
    for (const Case& c : cases) {
        WindowResolution r;
        r.set_scale_factor_override(c.scale);
        r.set(c.width, c.height);
        EXPECT_EQ(r.physical_width(), c.physical_width) << c.width;
        EXPECT_EQ(r.physical_height(), c.physical_height) << c.height;
    }
}

TEST(WindowResolution, defaults_to_1280_by_720_and_an_override_keeps_the_logical_size) {
    WindowResolution r;
    EXPECT_EQ(r.physical_width(), 1280u);
    EXPECT_EQ(r.physical_height(), 720u);
    r.set_base_scale_factor(2.0f); // the platform's factor: the pixels stay, the logical size halves
    EXPECT_EQ(r.scale_factor(), 2.0f);
    EXPECT_EQ(r.width(), 640.0f);
    r.set_scale_factor_override(1.5f);
    EXPECT_EQ(r.scale_factor(), 1.5f);
    EXPECT_EQ(r.width(), 640.0f);
    EXPECT_EQ(r.physical_width(), 960u);
    r.set_scale_factor_override(0.0f); // refused
    EXPECT_EQ(r.scale_factor(), 1.5f);
    // Clearing the override also keeps the logical width of 640 and brings the base factor of 2
    // back into use.
    r.set_scale_factor_override(std::nullopt);
    EXPECT_EQ(r.scale_factor(), 2.0f);
}

TEST(CustomCursor, equal_by_size_hotspot_and_bytes) {
    auto pixels = std::make_shared<const std::vector<std::uint8_t>>(16, 7);
    const CustomCursor a{pixels, 2, 2, 1, 1};
    // A second buffer with the same 16 bytes compares equal, so equality follows the pixel
    // contents and not the shared pointer.
    EXPECT_EQ(a, (CustomCursor{std::make_shared<const std::vector<std::uint8_t>>(16, 7), 2, 2, 1, 1}));
    EXPECT_NE(a, (CustomCursor{pixels, 2, 2, 0, 1}));
    EXPECT_NE(a, (CustomCursor{std::make_shared<const std::vector<std::uint8_t>>(16, 8), 2, 2, 1, 1}));
    EXPECT_NE(CursorIcon(a), CursorIcon(SystemCursorIcon::Arrow));
}

// Collects events over all frames of a test in the order they are read. Nothing clears it, so the
// counts checked are totals.
struct Recorded {
    std::vector<WindowResized> resized;
    std::vector<WindowFocused> focused;
};

void record_window_events_system(EventIn<WindowResized> resized, EventIn<WindowFocused> focused, Write<Recorded> out) {
    for (const WindowResized& r : resized.read()) {
        out->resized.push_back(r);
    }
    for (const WindowFocused& f : focused.read()) {
        out->focused.push_back(f);
    }
}

struct HeadlessWindow : ::testing::Test {
    HeadlessWindow() {
        Window settings;
        settings.title = "vosk-offline-client";
        // Title and present mode differ from the Window defaults, "App" and Fifo, so a test can
        // tell that the settings arrived.
        settings.present_mode = PresentMode::Immediate;
        app.add_plugin(WindowPlugin{{.primary_window = settings, .headless = true}});
        app.init_resource<Recorded>();
        app.add_systems(Update, system<&record_window_events_system>());
        // Found before the first update because WindowPlugin::build spawns the window itself; the
        // dereference needs exactly one primary window.
        window = *primary_window(app.world());
    }
    const Window& get() { return *app.world().get<Window>(window); }

    TestApp app;
    Entity window;
};

TEST_F(HeadlessWindow, spawns_the_primary_window_with_its_settings_and_no_native_window) {
    EXPECT_EQ(get().title, "vosk-offline-client");
    EXPECT_EQ(get().present_mode, PresentMode::Immediate);
    EXPECT_EQ(get().resolution.physical_width(), 1280u);
    ASSERT_TRUE(app.update());
    const SdlWindows* table = app.world().resource<SdlWindows>();
    ASSERT_NE(table, nullptr);
    // The update has run apply_window_changes_system, which returns early while the SDL table is
    // not active, so no entry was created.
    EXPECT_EQ(table->find(window), nullptr);
    EXPECT_EQ(table->video_modes(window), std::nullopt);
    EXPECT_FALSE(app.exit_code());
}

TEST_F(HeadlessWindow, platform_events_update_the_window_and_are_sent_on) {
    InputInjector in(app.world(), window);
    in.resize(1920, 1080).focus(true).move_cursor(Vec2{30.0f, 40.0f});
    ASSERT_TRUE(app.update());
    EXPECT_EQ(get().resolution.physical_width(), 1920u);
    EXPECT_TRUE(get().focused);
    EXPECT_EQ(get().cursor_position(), Vec2(30.0f, 40.0f));
    const Recorded& r = *app.world().resource<Recorded>();
    ASSERT_EQ(r.resized.size(), 1u);
    EXPECT_EQ(r.resized[0].window, window);
    EXPECT_EQ(r.resized[0].width, 1920.0f);
    ASSERT_EQ(r.focused.size(), 1u);

    // Events of entities that are not windows are dropped.
    InputInjector(app.world(), app.world().spawn()).resize(10, 10);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(get().resolution.physical_width(), 1920u);
}

// A click and a move within one frame: that frame's click is where the button went down (as the GUI
// sees it), not where the cursor went after it, so a click beside a window never lands under it.
TEST_F(HeadlessWindow, the_frame_of_a_click_sees_the_cursor_where_the_button_went_down) {
    const Vec2 a{100.0f, 100.0f};
    const Vec2 b{500.0f, 400.0f};
    const RawEvent press = RawMouseButton{window, MouseButton::Left, true};
    const RawEvent release = RawMouseButton{window, MouseButton::Left, false};
    const RawEvent to_a = RawCursorMoved{window, a};
    const RawEvent to_b = RawCursorMoved{window, b};
    const RawEvent left = RawCursorLeft{window};
    // In the tap followed by a move, the press is event 0, so the move at index 2 comes after it
    // and waits a frame. In the fourth case the last press is event 3, so the move at index 2
    // precedes it and applies at once.
    const struct {
        const char* what;
        std::vector<RawEvent> events;
        std::optional<Vec2> in_frame;
        std::optional<Vec2> next_frame;
    } cases[] = {
        {"a move alone applies at once", {to_b}, b, b},
        {"a tap, then a move", {press, release, to_b}, a, b},
        {"a press, then leaving the window", {press, left}, a, std::nullopt},
        {"a second press where the cursor went", {press, release, to_b, press, release}, b, b},
        {"a move before the press", {to_b, press, release}, b, b},
    };
    for (const auto& c : cases) {
        InputInjector in(app.world(), window);
        in.move_cursor(a);
        ASSERT_TRUE(app.update());
        for (const RawEvent& e : c.events) {
            in.push(e);
        }
        ASSERT_TRUE(app.update());
        EXPECT_EQ(get().cursor_position(), c.in_frame) << c.what;
        // No new event is needed: window_events_system applies the held position at the start of
        // this frame.
        ASSERT_TRUE(app.update());
        EXPECT_EQ(get().cursor_position(), c.next_frame) << c.what;
        // The case that leaves the window never releases the button, so it is released here before
        // the next case.
        in.release_button(MouseButton::Left);
        ASSERT_TRUE(app.update());
    }
}

TEST_F(HeadlessWindow, closing_the_primary_window_ends_the_app_with_code_0) {
    // This window lacks the PrimaryWindow marker, so its close request is sent on but
    // exit_on_primary_closed_system passes over it.
    const Entity other = app.world().spawn(Window{});
    InputInjector(app.world(), other).request_close();
    ASSERT_TRUE(app.update());
    EXPECT_FALSE(app.exit_code());
    InputInjector(app.world(), window).request_close();
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.exit_code(), 0);
}

} // namespace
} // namespace engine
