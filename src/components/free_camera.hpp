#pragma once

// The free-fly camera controller: a camera rig without an arm (a target position, a yaw and pitch in
// degrees, exponential smoothing) and the keyboard and drag speeds. `free_camera_system`
// (free_camera_system.hpp) steers the one entity that carries it. Plain data.

#include "engine/core/math.hpp"
#include "src/components/camera_rig.hpp"

namespace vosk_client {

struct FreeCamera {
    CameraRig rig;
    float move_speed = 20.0f;
    float drag_speed = 4.0f;

    // A rig at `translation` turned by `yaw` and `pitch` degrees (pitch clamped), already settled.
    static FreeCamera create(engine::Vec3 translation, float yaw, float pitch);
};

} // namespace vosk_client
