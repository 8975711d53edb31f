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

    // The wheel's speed range, in metres per second. The ceiling crosses any zone in a fraction of
    // a second and keeps the speed, and the positions it flies to, finite.
    static constexpr float min_move_speed = 1.0f;
    static constexpr float max_move_speed = 100'000.0f;

    // A rig at `translation` turned by `yaw` and `pitch` degrees (pitch clamped), already settled.
    static FreeCamera create(engine::Vec3 translation, float yaw, float pitch);
};

} // namespace vosk_client
