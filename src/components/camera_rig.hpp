#pragma once

// A smoothed camera rig: four drivers applied in order each update (position, yaw-pitch,
// smoothing, arm), producing the camera's position and rotation. World units are metres, Y up.
// Plain value; not thread-safe.

#include <optional>

#include "engine/core/math.hpp"

namespace vosk_client {

// Blends a rotation toward another along the shorter arc: both are normalised, `other` is negated
// when their four-component dot product is negative, the blend is linear by `t` and normalised.
[[nodiscard]] engine::Quat interpolate(engine::Quat self, engine::Quat other, float t) noexcept;

// Euler angles (radians) in the order Y, X, Z: rotation = Ry(yaw) · Rx(pitch) · Rz(roll).
struct EulerYxz {
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
};
[[nodiscard]] EulerYxz euler_yxz(engine::Quat rotation) noexcept;
[[nodiscard]] engine::Quat from_euler_yxz(EulerYxz angles) noexcept;

struct RigTransform {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct CameraRig {
    // Position driver; `position_remainder` is what `move_by` left below the float spacing of
    // `position` (see `sub_step.hpp`).
    engine::Vec3 position{0.0f};
    engine::Vec3 position_remainder{0.0f};
    // Yaw-pitch driver, degrees.
    float yaw_degrees = 0.0f;
    float pitch_degrees = 0.0f;
    // Smoothing driver: its last output, empty until the first update.
    float position_smoothness = 1.0f;
    float rotation_smoothness = 1.0f;
    std::optional<RigTransform> smoothed;
    engine::Vec3 smoothed_remainder{0.0f};
    // Arm driver: the offset (0, 0, arm_length) turned by the rig's rotation.
    float arm_length = 0.0f;
    // The last output.
    RigTransform final_transform;

    // Builds a rig and settles its output with one update of dt 0.
    [[nodiscard]] static CameraRig build(engine::Vec3 position, float yaw_degrees, float pitch_degrees,
                                         float smoothness, float arm_length);

    // Moves the position driver; many short moves add up to one long one at any coordinates.
    void move_by(glm::dvec3 offset) noexcept;
    // Adds to the yaw (kept modulo 720 degrees) and to the pitch (clamped to [-90, 90]).
    void rotate_yaw_pitch(float yaw_delta, float pitch_delta) noexcept;
    // Runs the four drivers; `dt` in seconds.
    const RigTransform& update(float dt) noexcept;
};

// The drag state a camera system keeps between frames: whether the pointer is turning the camera,
// and where the cursor was when the turn began (logical pixels), to put it back afterwards.
struct CameraControlState {
    std::optional<engine::Vec2> saved_cursor_position;
    bool is_dragging = false;
};

} // namespace vosk_client
