#pragma once

// The in-game camera's component: which entity it follows and how far. The orbit camera system
// drives it; the debug menu and the viewers look at it.

#include <optional>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "src/components/camera_rig.hpp"

namespace vosk_client {

// The rig's yaw and pitch (degrees) before the first drag, and whenever the rig is built anew.
inline constexpr float orbit_camera_start_yaw = 45.0f;
inline constexpr float orbit_camera_start_pitch = -30.0f;

// On the single 3D camera: which entity it follows and how far. Plain value.
struct OrbitCamera {
    // A placeholder rig (origin, start yaw and pitch, arm 4) until the system builds the real one
    // around the live target.
    OrbitCamera(engine::Entity follow_entity_, engine::Vec3 follow_offset_, float follow_distance_);

    CameraRig rig;
    std::optional<float> smoothed_distance; // the arm length used last frame
    engine::Entity follow_entity;
    engine::Vec3 follow_offset{0.0f};
    float follow_distance = 0.0f;
    float min_distance = 3.0f;
    float max_distance = 50.0f;
    bool is_initialised = false;
};

} // namespace vosk_client
