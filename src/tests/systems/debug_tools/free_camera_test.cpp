/*
 * Runs the free camera system in a small test app whose input is set by hand, and checks the rig,
 * the flight speed and the window's cursor. The usual path is to press keys or buttons or queue
 * mouse events, call step with a frame length, and read back the FreeCamera, the Transform or the
 * Window. Input has to be set before the step that should see it, and pressed keys and buttons
 * stay down over the following frames.
 */
#include "src/systems/debug_tools/free_camera_system.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

// The free camera system over hand-set input state: a primary window and one camera.
struct FreeCameraApp : engine::TestApp {
    FreeCameraApp() {
        add_event<engine::MouseMotion>();
        add_event<engine::MouseWheel>();
        init_resource<engine::KeyState>();
        init_resource<engine::MouseButtonState>();
        engine::Window w;
        w.resolution.set_physical(800, 600);
        w.physical_cursor_position = engine::Vec2(100.0f, 50.0f);
        window = world().spawn(std::move(w), engine::PrimaryWindow{});
        camera = world().spawn(FreeCamera::create(engine::Vec3(0.0f), 0.0f, 0.0f), engine::Transform{});
        add_systems(engine::Update, engine::system<&free_camera_system>());
    }
    // Dereferences the component pointer unchecked, so it may be called only while the camera
    // entity still carries a FreeCamera.
    FreeCamera& free_camera() { return *world().get_mut<FreeCamera>(camera); }
    engine::KeyState& keys() { return *world().resource_mut<engine::KeyState>(); }
    engine::MouseButtonState& buttons() { return *world().resource_mut<engine::MouseButtonState>(); }
    const engine::Window& window_state() { return *world().get<engine::Window>(window); }
    void motion(engine::Vec2 delta) {
        world().resource_mut<engine::Events<engine::MouseMotion>>()->send(engine::MouseMotion{delta});
    }
    void wheel(engine::MouseScrollUnit unit, float y) {
        world().resource_mut<engine::Events<engine::MouseWheel>>()->send(
            engine::MouseWheel{.window = window, .unit = unit, .x = 0.0f, .y = y});
    }

    engine::Entity window;
    engine::Entity camera;
};

TEST(FreeCamera, shift_w_flies_at_four_times_the_speed_along_the_view) {
    FreeCameraApp app;
    ASSERT_TRUE(app.step(0.0));
    app.keys().press(engine::KeyCode::W);
    app.keys().press(engine::KeyCode::LeftShift);
    ASSERT_TRUE(app.step(0.5));
    // 20 units a second, times 4 for shift, over 0.5 s is 40, and yaw 0 looks along negative z.
    EXPECT_NEAR(app.free_camera().rig.position.z, -40.0f, 1e-3f);
    EXPECT_NEAR(app.free_camera().rig.position.x, 0.0f, 1e-4f);
    // The camera follows the target smoothly, behind it.
    const float z = app.world().get<engine::Transform>(app.camera)->translation.z;
    EXPECT_LT(z, 0.0f);
    EXPECT_GT(z, -40.0f);
}

// At zone coordinates a float position moves in steps of half a millimetre, more than a short
// frame's flight.
TEST(FreeCamera, flies_as_far_at_zone_coordinates_at_any_frame_length) {
    // Near 5200 adjacent floats lie about 0.00049 apart. At 0.00001 s a frame moves 20 * 0.00001 =
    // 0.0002, under half that spacing, so adding it straight to a float position would round back
    // to the old value and the camera would stand still.
    for (const double dt : {0.0167, 0.001, 0.0001, 0.00001}) {
        FreeCameraApp app;
        app.free_camera() = FreeCamera::create(engine::Vec3(5200.0f, 10.0f, -5200.0f), 0.0f, 0.0f);
        ASSERT_TRUE(app.step(0.0));
        app.keys().press(engine::KeyCode::W);
        // 0.5 / 0.0167 is 29.94, which rounds to 30 frames or 0.501 s, so the distance expected
        // below uses dt * frames and not 0.5 s.
        const auto frames = static_cast<int>(std::lround(0.5 / dt));
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(app.step(dt));
        }
        EXPECT_NEAR(app.free_camera().rig.position.z, -5200.0 - 20.0 * dt * frames, 0.01) << dt;
        EXPECT_EQ(app.free_camera().rig.position.x, 5200.0f) << dt;
    }
}

TEST(FreeCamera, the_wheel_scales_the_speed_and_never_below_one) {
    struct Case {
        engine::MouseScrollUnit unit;
        float y;
        int times;
        float expected;
    };
    using engine::MouseScrollUnit;
    // From the starting speed of 20, one line changes the speed by a tenth and 120 pixels by 6
    // percent. Sixty lines down would leave 20 * 0.9^60, about 0.04, so the floor of 1 applies.
    const Case cases[] = {
        {MouseScrollUnit::Line, 1.0f, 1, 22.0f},
        {MouseScrollUnit::Line, -1.0f, 1, 18.0f},
        {MouseScrollUnit::Pixel, 120.0f, 1, 21.2f},
        {MouseScrollUnit::Line, -1.0f, 60, 1.0f},
    };
    for (const Case& c : cases) {
        FreeCameraApp app;
        for (int i = 0; i < c.times; ++i) {
            app.wheel(c.unit, c.y);
            ASSERT_TRUE(app.step(0.016));
        }
        EXPECT_NEAR(app.free_camera().move_speed, c.expected, 1e-3f) << c.y << " x" << c.times;
    }
}

// However hard the wheel turns, the speed stays between 1 and its ceiling: a wheel turned down
// never speeds the camera up (two hard turns down in one frame multiplied to a larger speed), and
// one turned up for long never makes it infinite (the first step then put the camera at infinity
// for good, and nothing drew).
TEST(FreeCamera, hard_turns_of_the_wheel_keep_the_speed_between_one_and_its_ceiling) {
    struct Case {
        engine::MouseScrollUnit unit;
        std::vector<float> frame_events;
        int frames;
        float expected;
    };
    using engine::MouseScrollUnit;
    // At a tenth per line, -10 lines give the factor 0 and -30 give 1 - 3 = -2; two of those
    // multiply to 4, which would raise 20 to 80. A thousand single lines, 1.1^1000, exceed the
    // float range. In the last row the ceiling has to hold before the -10 arrives, since infinity
    // times 0 would be NaN and not 1.
    const Case cases[] = {
        {MouseScrollUnit::Line, {-10.0f}, 1, 1.0f},
        {MouseScrollUnit::Line, {-30.0f, -30.0f}, 1, 1.0f},
        {MouseScrollUnit::Pixel, {-6000.0f, -6000.0f}, 1, 1.0f},
        {MouseScrollUnit::Line, {1.0f}, 1000, FreeCamera::max_move_speed},
        {MouseScrollUnit::Line, {1.0e30f, 1.0e30f, 1.0e30f}, 1, FreeCamera::max_move_speed},
        {MouseScrollUnit::Line, {1.0e30f, 1.0e30f, -10.0f}, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.frame_events.front() << " x" << c.frame_events.size() << " x" << c.frames);
        FreeCameraApp app;
        for (int frame = 0; frame < c.frames; ++frame) {
            for (const float y : c.frame_events) {
                app.wheel(c.unit, y);
            }
            ASSERT_TRUE(app.step(0.016));
        }
        EXPECT_EQ(app.free_camera().move_speed, c.expected);
        app.keys().press(engine::KeyCode::W);
        ASSERT_TRUE(app.step(0.5));
        const engine::Vec3 at = app.world().get<engine::Transform>(app.camera)->translation;
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_LT(at.z, 0.0f) << "it flies forwards";
    }
}

TEST(FreeCamera, a_right_drag_turns_and_locks_the_cursor_and_the_left_button_ends_it_as_a_pan) {
    FreeCameraApp app;
    app.buttons().press(engine::MouseButton::Right);
    app.motion(engine::Vec2(100.0f, 2000.0f));
    ASSERT_TRUE(app.step(0.016));
    // 100 pixels to the right turn by -10 degrees, 0.1 per pixel; 2000 down would be -200 degrees
    // of pitch and stop at -90.
    EXPECT_NEAR(app.free_camera().rig.yaw_degrees, -10.0f, 1e-4f);
    EXPECT_EQ(app.free_camera().rig.pitch_degrees, -90.0f); // clamped
    EXPECT_EQ(app.window_state().cursor.grab_mode, engine::CursorGrabMode::Locked);
    EXPECT_FALSE(app.window_state().cursor.visible);

    // The right button is still held, so the left one has to win over it for the pan to begin.
    app.buttons().press(engine::MouseButton::Left);
    app.motion(engine::Vec2(10.0f, 0.0f));
    const engine::Vec3 before = app.free_camera().rig.position;
    ASSERT_TRUE(app.step(0.5));
    EXPECT_EQ(app.window_state().cursor.grab_mode, engine::CursorGrabMode::None);
    EXPECT_TRUE(app.window_state().cursor.visible);
    ASSERT_TRUE(app.window_state().cursor_warp.has_value());
    // The warp target is the cursor position the fixture gave the window, so the pointer reappears
    // where the drag began.
    EXPECT_EQ(*app.window_state().cursor_warp, engine::Vec2(100.0f, 50.0f));
    // Panned against the mouse on the ground plane: yaw −10°, R = (cos, 0, −sin).
    const engine::Vec3 moved = app.free_camera().rig.position - before;
    const float yaw = glm::radians(-10.0f);
    // 10 pixels * 0.5 s * drag speed 4 is 20 units, or about -19.7 in x and -3.47 in z. The pitch
    // is still -90 here, so y staying 0 shows that the pan ignores pitch.
    EXPECT_NEAR(moved.x, -10.0f * 0.5f * 4.0f * std::cos(yaw), 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-6f);
    EXPECT_NEAR(moved.z, 10.0f * 0.5f * 4.0f * std::sin(yaw), 1e-3f);
}

TEST(FreeCamera, removing_the_camera_during_a_drag_releases_the_cursor) {
    FreeCameraApp app;
    app.buttons().press(engine::MouseButton::Right);
    ASSERT_TRUE(app.step(0.016));
    ASSERT_EQ(app.window_state().cursor.grab_mode, engine::CursorGrabMode::Locked);
    app.world().remove<FreeCamera>(app.camera);
    // The button is still down, so the release has to come from the missing camera and not from
    // the end of the drag.
    ASSERT_TRUE(app.step(0.016));
    EXPECT_EQ(app.window_state().cursor.grab_mode, engine::CursorGrabMode::None);
    EXPECT_TRUE(app.window_state().cursor.visible);
}

TEST(FreeCamera, create_settles_the_rig_at_the_given_pose) {
    const FreeCamera camera = FreeCamera::create(engine::Vec3(5120.0f, 50.0f, -5120.0f), -45.0f, -120.0f);
    EXPECT_EQ(camera.rig.final_transform.position, engine::Vec3(5120.0f, 50.0f, -5120.0f));
    EXPECT_EQ(camera.rig.pitch_degrees, -90.0f);
    const engine::Vec3 forward = camera.rig.final_transform.rotation * engine::Vec3(0.0f, 0.0f, -1.0f);
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
    // The distances and speeds expected by the tests above are worked out from these two defaults.
    EXPECT_EQ(camera.move_speed, 20.0f);
    EXPECT_EQ(camera.drag_speed, 4.0f);
}

} // namespace
} // namespace vosk_client
