/*
 * Turns right-button drags and wheel events into the pose of a camera on an arm around a followed
 * entity. Each run updates the drag state, moves the rig to the target, casts a ball from there
 * toward the camera, applies turn and zoom, eases the arm length and writes the rig's result to
 * the transform. The cast must come before that write, because it uses the camera position from
 * before this run's update. `CameraControlState` carries the drag between runs, while
 * `OrbitCamera` keeps the rig, the wanted distance and the smoothed one.
 */
#include "src/systems/commands/orbit_camera_system.hpp"

#include <algorithm>
#include <cmath>

namespace vosk_client {

namespace {

// Negative, so the view turns against the mouse: a motion of 10 units gives -3 degrees.
constexpr float drag_degrees_per_unit = -0.3f;
constexpr float max_turn_rate = 1000.0f; // degrees per second
constexpr float cast_radius = 0.5f;

void set_grab_mode(engine::Tracked<engine::Window>& window, engine::CursorGrabMode mode) {
    window->cursor.grab_mode = mode;
}

// The turn of this frame (degrees of yaw and pitch) while the right button is held; none otherwise.
std::optional<engine::Vec2> drag(CameraControlState& state, engine::Tracked<engine::Window>& window, bool held,
                                 bool input_allowed, const engine::EventIn<engine::MouseMotion>& motion) {
    if (!held) {
        // Released only when a drag was running, so a grab mode set elsewhere is not overwritten
        // on each frame with the button up.
        if (state.is_dragging) {
            set_grab_mode(window, engine::CursorGrabMode::None);
        }
        state.is_dragging = false;
        return std::nullopt;
    }
    engine::Vec2 delta(0.0f);
    if (input_allowed) {
        for (const engine::MouseMotion& m : motion.read()) {
            delta += m.delta;
        }
        if (!state.is_dragging) {
            set_grab_mode(window, engine::CursorGrabMode::Confined);
        }
    }
    state.is_dragging = true;
    return delta * drag_degrees_per_unit;
}

// The distance the ball travels from the look-at point toward the camera before it meets level
// geometry; `max_distance` when nothing is met or the camera sits on the look-at point.
float obstruction_distance(const engine::PhysicsContext& physics, engine::Vec3 target, engine::Vec3 camera,
                           float max_distance) {
    const engine::Vec3 offset = camera - target;
    const float length = glm::length(offset);
    // Written as a negation so that a NaN length also returns here instead of reaching the
    // division.
    if (!(length > 0.0f)) {
        return max_distance;
    }
    const engine::Vec3 dir = offset / length;
    engine::QueryFilter filter;
    filter.groups = camera_cast_groups;
    // The ball starts one radius out, but `toi` counts only its travel. After 3 units of travel
    // its centre is 3.5 from the target and the arm becomes 3, which leaves a gap before the
    // surface.
    const auto hit = physics.shape_cast(target + cast_radius * dir, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), dir,
                                        engine::Collider{engine::Ball{cast_radius}}, max_distance, filter);
    return hit ? hit->toi : max_distance;
}

} // namespace

float ease_distance(std::optional<float> current, float wanted, float obstruction, float dt) noexcept {
    // The exponential makes the easing independent of frame rate: two steps of dt/2 equal one of
    // dt. At dt = 1/60, t is about 0.125, so an arm of 10 with 5 wanted becomes about 9.4.
    const float t = 1.0f - std::exp(-8.0f * dt);
    float distance = current.value_or(wanted);
    distance += (wanted - distance) * t;
    // The cap comes after the easing and its result is stored, so the arm shortens at once and
    // later eases out from that short length.
    return std::min(distance, obstruction);
}

float wheel_zoom_factor(const engine::EventRange<engine::MouseWheel>& events) noexcept {
    return engine::wheel_factor(events, -0.1f, -0.0005f);
}

void orbit_camera_system(engine::Persistent<CameraControlState> state,
                         engine::Query<engine::Data<OrbitCamera&, engine::Transform&>> cameras,
                         engine::Query<engine::Data<const engine::GlobalTransform&>> global_transforms,
                         engine::EventIn<engine::MouseMotion> mouse_motion,
                         engine::EventIn<engine::MouseWheel> mouse_wheel,
                         engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>> windows,
                         engine::Read<engine::GuiContext> gui, engine::Read<engine::MouseButtonState> mouse_buttons,
                         engine::Read<engine::Time> time, engine::Read<engine::PhysicsContext> physics) {
    auto window_item = windows.single();
    if (!window_item) {
        return;
    }
    engine::Tracked<engine::Window> window = *window_item;
    auto camera_item = cameras.single();
    if (!camera_item) {
        // `drag` is not reached without a camera, so the cursor has to be released here or it
        // would stay confined.
        if (state->is_dragging) {
            set_grab_mode(window, engine::CursorGrabMode::None);
            state->is_dragging = false;
        }
        return;
    }
    auto [orbit_tracked, transform] = *camera_item;
    OrbitCamera& orbit = *orbit_tracked;
    const auto follow = global_transforms.get(orbit.follow_entity);
    // Until the followed entity has a transform there is no place to build the rig. The run that
    // builds it leaves the camera where it is.
    if (!orbit.is_initialised) {
        if (follow) {
            orbit.rig = CameraRig::build(follow->get().translation(), orbit_camera_start_yaw, orbit_camera_start_pitch,
                                         1.0f, orbit.follow_distance);
            orbit.is_initialised = true;
        }
        return;
    }
    const float dt = time->delta();
    // A drag already under way keeps the mouse even when the pointer passes over the GUI.
    const bool input_allowed = state->is_dragging || !gui->wants_pointer_input();
    const std::optional<engine::Vec2> turn =
        drag(*state, window, mouse_buttons->pressed(engine::MouseButton::Right), input_allowed, mouse_motion);
    const float zoom = input_allowed ? wheel_zoom_factor(mouse_wheel.read()) : 1.0f;

    // Without a followed entity the rig stays at its last position, and turn and zoom still work
    // with no obstruction.
    float obstruction = orbit.max_distance;
    if (follow) {
        const engine::Vec3 target = follow->get().translation() + orbit.follow_offset;
        orbit.rig.position = target;
        obstruction = obstruction_distance(*physics, target, transform.get().translation, orbit.max_distance);
    }
    if (turn) {
        // At dt = 1/60 the limit is about 16.7 degrees, so a motion of 60 units (-18 degrees) is
        // cut to -16.7 and the rest is dropped.
        const float m = max_turn_rate * dt;
        orbit.rig.rotate_yaw_pitch(std::clamp(turn->x, -m, m), std::clamp(turn->y, -m, m));
    }
    // The wanted distance ignores obstruction, so the player's zoom survives a wall. One line-unit
    // step of y = 1 takes 10 to 9, within the limits.
    orbit.follow_distance = std::clamp(orbit.follow_distance * zoom, orbit.min_distance, orbit.max_distance);
    const float distance = ease_distance(orbit.smoothed_distance, orbit.follow_distance, obstruction, dt);
    orbit.smoothed_distance = distance;
    orbit.rig.arm_length = distance;

    // Read before the rotation is overwritten below: yaw and pitch come from the rig, but the
    // transform's own roll is kept.
    const float roll = euler_yxz(transform.get().rotation).roll;
    const RigTransform& out = orbit.rig.update(dt);
    const EulerYxz view = euler_yxz(out.rotation);
    transform->translation = out.position;
    transform->rotation = from_euler_yxz({view.yaw, view.pitch, roll});
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::orbit_camera_system)
