/*
 * Checks a smoothed orbit camera in two layers: the rig, zoom and easing functions are called
 * directly, while orbit_camera_system runs frame by frame inside CameraApp. A test sends mouse
 * input or adds slabs between steps, then reads back the OrbitCamera, the Transform and the
 * cursor. The first step only builds the rig, so the system tests begin with a zero-length one
 * before they measure anything. Smoothing follows 1 - e^(-8 dt), about 0.125 for a 60 Hz frame,
 * and the expected values are computed from it.
 */
#include "src/systems/commands/orbit_camera_system.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr engine::CollisionGroups wall_groups{0x1u, 0xFFFFFFFFu};
constexpr engine::CollisionGroups creature{0x800u, 0x50020u};

// Yaw 700 + 30 = 730 wraps to 10, and pitch 80 + 30 = 110 stops at 90. Then yaw 10 - 50 stays at
// -40, since negative yaw is kept, and pitch 90 - 200 = -110 stops at -90.
TEST(OrbitCameraRig, wraps_yaw_at_720_and_clamps_pitch) {
    CameraRig rig = CameraRig::build(engine::Vec3(0.0f), 700.0f, 80.0f, 1.0f, 4.0f);
    rig.rotate_yaw_pitch(30.0f, 30.0f);
    EXPECT_FLOAT_EQ(rig.yaw_degrees, 10.0f);
    EXPECT_FLOAT_EQ(rig.pitch_degrees, 90.0f);
    rig.rotate_yaw_pitch(-50.0f, -200.0f);
    EXPECT_FLOAT_EQ(rig.yaw_degrees, -40.0f);
    EXPECT_FLOAT_EQ(rig.pitch_degrees, -90.0f);
}

TEST(OrbitCameraRig, euler_angles_round_trip_and_blends_take_the_short_arc) {
    const EulerYxz angles{0.7f, -0.4f, 0.2f};
    const EulerYxz back = euler_yxz(from_euler_yxz(angles));
    EXPECT_NEAR(back.yaw, angles.yaw, 1e-5f);
    EXPECT_NEAR(back.pitch, angles.pitch, 1e-5f);
    EXPECT_NEAR(back.roll, angles.roll, 1e-5f);
    // The dot product of a and b is negative, so blending their raw components would run the long
    // way round. interpolate has to allow for the sign to land halfway between 0.2 and 0.6
    // radians, at 0.4.
    const engine::Quat a = glm::angleAxis(0.2f, engine::Vec3(0, 1, 0));
    const engine::Quat b = -glm::angleAxis(0.6f, engine::Vec3(0, 1, 0)); // the same rotation, negated
    EXPECT_NEAR(glm::angle(interpolate(a, b, 0.5f)), 0.4f, 1e-4f);
}

// At zone coordinates a float position moves in steps of half a millimetre, more than a short
// frame's share of the way to the target.
TEST(OrbitCameraRig, closes_on_its_target_at_zone_coordinates_alike_at_any_frame_length) {
    // Near 5200 neighbouring floats are 1/2048 m apart. At the shortest dt the first frame's share
    // of the 1 m gap is 0.08 mm, so adding it to a float position would round back to the old
    // value and the rig would stand still.
    for (const float dt : {0.0167f, 0.001f, 0.0001f, 0.00001f}) {
        CameraRig rig = CameraRig::build(engine::Vec3(5200.0f, 0.0f, -5200.0f), 0.0f, 0.0f, 1.0f, 0.0f);
        rig.position.x += 1.0f;
        const auto frames = static_cast<int>(std::lround(0.5 / dt));
        for (int i = 0; i < frames; ++i) {
            rig.update(dt);
        }
        // e^(-8 t) of the way is left after t seconds.
        EXPECT_NEAR(rig.final_transform.position.x, 5201.0 - std::exp(-8.0 * dt * frames), 0.002) << dt;
    }
}

TEST(OrbitCameraDistance, wheel_notches_and_pixels_scale_and_easing_snaps_inwards) {
    const auto line = [](float y) { return engine::MouseWheel{{}, engine::MouseScrollUnit::Line, 0.0f, y}; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A line notch takes 0.1 off the factor, a pixel 0.0005, and the factors of separate events
    // multiply: 0.9 * 0.9 = 0.81. One event's factor stops at 0, because 1 - 3 = -2 taken twice
    // would give 4. In the row with -1e30 the product leaves float range, and infinity times 0 is
    // not a number, yet the zoom in must still win.
    const struct {
        std::vector<engine::MouseWheel> events;
        float factor;
    } wheels[] = {
        {{line(1.0f)}, 0.9f},
        {{line(-1.0f)}, 1.1f},
        {{{{}, engine::MouseScrollUnit::Pixel, 0.0f, 100.0f}}, 0.95f},
        {{line(1.0f), line(1.0f)}, 0.81f},
        {{}, 1.0f},
        {{line(0.5f)}, 0.95f},
        // Ten notches or more in one event zoom all the way in, however many such events come:
        // two of them must not multiply back into a zoom out.
        {{line(30.0f), line(30.0f)}, 0.0f},
        {{{{}, engine::MouseScrollUnit::Pixel, 0.0f, 1e6f}}, 0.0f},
        {{line(-1e30f), line(-1e30f), line(30.0f)}, 0.0f},
        // An amount that is no number says nothing.
        {{line(nan), line(1.0f)}, 0.9f},
        {{line(inf)}, 1.0f},
        {{line(-inf)}, 1.0f},
    };
    for (const auto& w : wheels) {
        const engine::EventRange<engine::MouseWheel> range(std::span(w.events), {});
        EXPECT_NEAR(wheel_zoom_factor(range), w.factor, 1e-6f) << w.events.size() << " events";
    }
    const float t = 1.0f - std::exp(-8.0f * frame);
    // Without a previous distance the wanted one is taken at once. Growing from 5 to 15 covers
    // about 1.25 in a frame, but a limit of 4 cuts 15 down immediately, as easing inwards would
    // leave the camera beyond the obstacle.
    EXPECT_FLOAT_EQ(ease_distance(std::nullopt, 15.0f, 50.0f, frame), 15.0f);
    EXPECT_FLOAT_EQ(ease_distance(5.0f, 15.0f, 50.0f, frame), 5.0f + 10.0f * t);
    EXPECT_FLOAT_EQ(ease_distance(15.0f, 15.0f, 4.0f, frame), 4.0f);
}

// Schedules orbit_camera_system alone, with a primary window, a target at the origin and a camera
// that looks 1.7 above it from a distance of 15. The target has just a GlobalTransform, so its
// position must be read from there.
struct CameraApp {
    CameraApp() {
        app.add_event<engine::MouseMotion>();
        app.add_event<engine::MouseWheel>();
        app.init_resource<engine::MouseButtonState>();
        app.init_resource<engine::GuiContext>();
        app.insert_resource(engine::PhysicsContext{});
        app.add_systems(engine::Update, engine::system<&orbit_camera_system>());
        window = app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
        target = app.world().spawn(engine::GlobalTransform(engine::Transform::from_xyz(0, 0, 0)));
        camera = app.world().spawn(OrbitCamera(target, {0, 1.7f, 0}, 15.0f), engine::Transform{});
    }

    // ASSERT_TRUE needs a void function and returns from that function alone, so a failed step
    // does not end the calling test.
    void step() { ASSERT_TRUE(app.step(frame)); }
    const OrbitCamera& orbit() { return *app.world().get<OrbitCamera>(camera); }
    engine::Vec3 camera_position() { return app.world().get<engine::Transform>(camera)->translation; }
    engine::CursorGrabMode grab() { return app.world().get<engine::Window>(window)->cursor.grab_mode; }
    engine::MouseButtonState& buttons() { return *app.world().resource_mut<engine::MouseButtonState>(); }
    engine::Entity add_slab(float y, engine::CollisionGroups groups) {
        const engine::Entity e = app.world().spawn();
        // The cuboid is given by half extents, so the slab's underside lies at y - 0.2. The
        // returned entity is the key for removing the collider.
        const engine::Collider slab{engine::Cuboid{{100.0f, 0.2f, 100.0f}}};
        app.world().resource_mut<engine::PhysicsContext>()->insert(
            e, engine::ColliderDesc{&slab, std::nullopt, groups, {}},
            engine::Transform::from_xyz(0, y, 0).compute_affine());
        return e;
    }

    engine::TestApp app;
    engine::Entity window;
    engine::Entity target;
    engine::Entity camera;
};

TEST(OrbitCameraSystem, first_frame_builds_the_rig_without_moving_the_camera) {
    CameraApp test;
    ASSERT_TRUE(test.app.step(0.0));
    EXPECT_TRUE(test.orbit().is_initialised);
    EXPECT_EQ(test.orbit().rig.position, engine::Vec3(0, 0, 0)) << "the raw entity translation";
    EXPECT_EQ(test.camera_position(), engine::Vec3(0, 0, 0));
    test.step();
    // The look-at point moves toward the offset by the smoothing factor; yaw 45 and pitch -30 put
    // the arm's end up and toward +X, +Z.
    const float t = 1.0f - std::exp(-8.0f * frame);
    // The look-at point has risen to about 0.21 and the arm points along (cos 30 sin 45, sin 30,
    // cos 30 cos 45), which puts the camera's y near 0.21 + 7.5 = 7.71.
    const engine::Vec3 expected = engine::Vec3(0, 1.7f * t, 0) + 15.0f * engine::Vec3(0.6123724f, 0.5f, 0.6123724f);
    EXPECT_NEAR(glm::distance(test.camera_position(), expected), 0.0f, 1e-3f);
}

TEST(OrbitCameraSystem, stays_in_front_of_level_geometry_but_looks_through_creatures) {
    CameraApp test;
    ASSERT_TRUE(test.app.step(0.0));
    for (int i = 0; i < 120; ++i) {
        test.step();
    }
    ASSERT_NEAR(test.camera_position().y, 1.7f + 7.5f, 0.01f);

    test.add_slab(5.0f, creature);
    test.step();
    EXPECT_FLOAT_EQ(*test.orbit().smoothed_distance, 15.0f) << "creatures do not block";

    const engine::Entity wall = test.add_slab(5.0f, wall_groups);
    test.step();
    // The ball (radius 0.5) climbs at 30 degrees from 1.7 m and meets the slab's underside at 4.8 m.
    const float toi = (4.8f - 0.5f - 1.7f) / 0.5f - 0.5f;
    // A climb of 2.6 divided by sin 30 is 5.2, less a further 0.5 gives 4.7. The camera drops to
    // 1.7 + 2.35 = 4.05 in the same frame the wall appears.
    EXPECT_NEAR(*test.orbit().smoothed_distance, toi, 0.01f);
    EXPECT_LT(test.camera_position().y, 4.8f);
    // The camera itself is now below the slab, and it must not ease back out through it just
    // because its own position is clear.
    for (int i = 0; i < 30; ++i) {
        test.step();
        EXPECT_LT(test.camera_position().y, 4.8f) << i;
    }

    test.app.world().resource_mut<engine::PhysicsContext>()->remove(wall);
    const float before = *test.orbit().smoothed_distance;
    test.step();
    const float t = 1.0f - std::exp(-8.0f * frame);
    EXPECT_NEAR(*test.orbit().smoothed_distance, before + (15.0f - before) * t, 1e-4f);
}

TEST(OrbitCameraSystem, drags_with_the_right_button_at_a_bounded_rate_and_zooms_with_the_wheel) {
    CameraApp test;
    ASSERT_TRUE(test.app.step(0.0));
    test.step();
    test.buttons().press(engine::MouseButton::Right);
    test.app.world().resource_mut<engine::Events<engine::MouseMotion>>()->send({engine::Vec2(10.0f, -20.0f)});
    test.app.world().resource_mut<engine::Events<engine::MouseMotion>>()->send({engine::Vec2(90.0f, 0.0f)});
    test.app.world().resource_mut<engine::Events<engine::MouseWheel>>()->send(
        {{}, engine::MouseScrollUnit::Line, 0.0f, 1.0f});
    test.step();
    EXPECT_EQ(test.grab(), engine::CursorGrabMode::Confined);
    // The frame's motion is summed before it is limited: 10 + 90 = 100 at 0.3 degrees each asks
    // for -30 of yaw, and 1000 degrees per second allows 16.67. The pitch change of +6 stays
    // within the limit.
    const float m = 1000.0f * frame;
    EXPECT_NEAR(test.orbit().rig.yaw_degrees, 45.0f - m, 1e-3f) << "-30 degrees clamped to the frame's limit";
    EXPECT_NEAR(test.orbit().rig.pitch_degrees, -30.0f + 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(test.orbit().follow_distance, 13.5f);

    test.buttons().release(engine::MouseButton::Right);
    // Five notches halve the distance: 13.5, 6.75, 3.375, then 1.69, which is raised to the
    // minimum of 3. The remaining frames show that it holds there.
    for (int i = 0; i < 100; ++i) {
        test.app.world().resource_mut<engine::Events<engine::MouseWheel>>()->send(
            {{}, engine::MouseScrollUnit::Line, 0.0f, 5.0f});
        test.step();
    }
    EXPECT_EQ(test.grab(), engine::CursorGrabMode::None);
    EXPECT_FLOAT_EQ(test.orbit().follow_distance, 3.0f);
}

TEST(OrbitCameraSystem, a_camera_on_its_look_at_point_casts_nothing_and_keeps_its_distance) {
    CameraApp test;
    ASSERT_TRUE(test.app.step(0.0));
    test.add_slab(5.0f, wall_groups);
    // This is exactly the target plus its offset. The cast goes from the look-at point towards the
    // camera, so its direction has no length here, and normalising it would spread NaN into the
    // position.
    test.app.world().get_mut<engine::Transform>(test.camera)->translation = engine::Vec3(0, 1.7f, 0);
    test.step();
    EXPECT_FLOAT_EQ(*test.orbit().smoothed_distance, 15.0f) << "no direction to cast along";
    EXPECT_TRUE(std::isfinite(test.camera_position().x));
}

TEST(OrbitCameraSystem, a_drag_started_over_a_window_reads_motion_only_from_the_next_frame) {
    CameraApp test;
    test.app.insert_resource(testing::gui_wanting_pointer());
    ASSERT_TRUE(test.app.world().resource<engine::GuiContext>()->wants_pointer_input());
    ASSERT_TRUE(test.app.step(0.0));
    test.buttons().press(engine::MouseButton::Right);
    // Events held back by the gate are discarded, not saved up: after two batches yaw is 45 - 3 =
    // 42 and not 39, and the distance 15 * 0.9 = 13.5 and not 12.15.
    const auto move_and_turn = [&] {
        test.app.world().resource_mut<engine::Events<engine::MouseMotion>>()->send({engine::Vec2(10.0f, 0.0f)});
        test.app.world().resource_mut<engine::Events<engine::MouseWheel>>()->send(
            {{}, engine::MouseScrollUnit::Line, 0.0f, 1.0f});
    };
    move_and_turn();
    test.step();
    EXPECT_FLOAT_EQ(test.orbit().rig.yaw_degrees, 45.0f) << "no motion read";
    EXPECT_FLOAT_EQ(test.orbit().follow_distance, 15.0f) << "no wheel read";
    EXPECT_EQ(test.grab(), engine::CursorGrabMode::None);
    move_and_turn();
    test.step();
    EXPECT_FLOAT_EQ(test.orbit().rig.yaw_degrees, 42.0f) << "dragging opens the gate";
    EXPECT_FLOAT_EQ(test.orbit().follow_distance, 13.5f);
    EXPECT_EQ(test.grab(), engine::CursorGrabMode::None) << "the grab mode stays as it was";
}

// Looking straight down or up is where yaw and roll cannot be told apart; the camera must still
// show what the rig shows, and come back upright when it turns away.
TEST(OrbitCameraSystem, turning_to_the_pitch_limits_and_back_keeps_the_view_upright) {
    for (const float mouse_y : {100.0f, -100.0f}) {
        CameraApp test;
        ASSERT_TRUE(test.app.step(0.0));
        const auto drag_frames = [&](float dy, int frames) {
            test.buttons().press(engine::MouseButton::Right);
            for (int i = 0; i < frames; ++i) {
                test.app.world().resource_mut<engine::Events<engine::MouseMotion>>()->send({engine::Vec2(0.0f, dy)});
                test.step();
                const engine::Quat shown = test.app.world().get<engine::Transform>(test.camera)->rotation;
                const engine::Quat rig = test.orbit().rig.final_transform.rotation;
                EXPECT_GT(glm::dot(shown * engine::Vec3(0, 1, 0), rig * engine::Vec3(0, 1, 0)), 0.99f)
                    << "mouse " << mouse_y << ", pitch " << test.orbit().rig.pitch_degrees;
            }
        };
        // The rate limit passes 16.67 degrees a frame, so from -30 the pitch reaches -90 in 4
        // frames or +90 in 8. The way back is 20 frames of 3 degrees.
        drag_frames(mouse_y, 90); // to the limit, and held there while the smoothing settles
        ASSERT_FLOAT_EQ(std::abs(test.orbit().rig.pitch_degrees), 90.0f);
        drag_frames(-mouse_y / 10.0f, 20); // back by 60 degrees
        test.buttons().release(engine::MouseButton::Right);
        for (int i = 0; i < 120; ++i) {
            test.step();
        }
        const engine::Quat shown = test.app.world().get<engine::Transform>(test.camera)->rotation;
        EXPECT_NEAR(euler_yxz(shown).roll, 0.0f, 1e-3f) << mouse_y;
        EXPECT_GT((shown * engine::Vec3(0, 1, 0)).y, 0.0f) << mouse_y;
    }
}

TEST(OrbitCameraSystem, releases_the_cursor_when_the_camera_goes_while_dragging) {
    CameraApp test;
    ASSERT_TRUE(test.app.step(0.0));
    test.buttons().press(engine::MouseButton::Right);
    test.step();
    ASSERT_EQ(test.grab(), engine::CursorGrabMode::Confined);
    // The button is still held, so the grab can end only because the OrbitCamera is gone;
    // otherwise the cursor would stay confined with no camera to free it.
    test.app.world().remove<OrbitCamera>(test.camera);
    test.step();
    EXPECT_EQ(test.grab(), engine::CursorGrabMode::None);
}

} // namespace
} // namespace vosk_client
