#pragma once

// The free-fly camera controller: a small camera rig of three stages (a target position, a yaw and
// pitch in degrees, exponential smoothing) and the keyboard and drag speeds. `free_camera_system`
// (free_camera_system.hpp) steers the one entity that carries it. Plain data.

#include "engine/core/math.hpp"

namespace vosk_client {

struct CameraRig {
    // Position stage.
    engine::Vec3 position{0.0f};
    // Yaw-pitch stage, degrees: yaw about the world's vertical axis, then pitch about the camera's
    // horizontal axis.
    float yaw_degrees = 0.0f;
    float pitch_degrees = 0.0f;
    // Smoothing stage.
    float position_smoothness = 1.0f;
    float rotation_smoothness = 1.0f;
    float output_offset_scale = 1.0f;
    bool smoothing_started = false;
    // The last output.
    engine::Vec3 final_position{0.0f};
    engine::Quat final_rotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Adds to yaw (remainder of 720, sign kept) and to pitch (clamped to ±90 degrees).
    void rotate_yaw_pitch(float delta_yaw, float delta_pitch);
    // The yaw-pitch stage's rotation.
    [[nodiscard]] engine::Quat target_rotation() const;
    // Runs the stages with frame time `dt` and stores the output.
    void update(float dt);
};

struct FreeCamera {
    CameraRig rig;
    float move_speed = 20.0f;
    float drag_speed = 4.0f;

    // A rig at `translation` turned by `yaw` and `pitch` degrees (pitch clamped), already settled.
    static FreeCamera create(engine::Vec3 translation, float yaw, float pitch);
};

} // namespace vosk_client
