/*
 * Builds a camera whose rig is already placed and turned.
 */
#include "src/components/free_camera.hpp"

namespace vosk_client {

FreeCamera FreeCamera::create(engine::Vec3 translation, float yaw, float pitch) {
    FreeCamera camera;
    camera.rig.position = translation;
    camera.rig.rotate_yaw_pitch(yaw, pitch);
    // Runs last, with zero elapsed time, so it sees the position and rotation set above.
    camera.rig.update(0.0f);
    return camera;
}

} // namespace vosk_client
