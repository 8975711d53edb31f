/*
 * Builds the camera's starting state: the follow values are stored as given, not clamped to the
 * distance limits, and is_initialised stays false.
 */
#include "src/components/orbit_camera.hpp"

namespace vosk_client {

OrbitCamera::OrbitCamera(engine::Entity follow_entity_, engine::Vec3 follow_offset_, float follow_distance_)
    : rig(CameraRig::build(engine::Vec3(0.0f), orbit_camera_start_yaw, orbit_camera_start_pitch, 1.0f, 4.0f)),
      follow_entity(follow_entity_), follow_offset(follow_offset_), follow_distance(follow_distance_) {}

} // namespace vosk_client
