/*
 * Moves a camera smoothly towards a target. Callers change the rig's position, yaw and pitch, then
 * `update` brings the final position and rotation closer to them by a share that depends on the
 * frame time. The first `update` jumps straight to the target, which `create` uses so that a new
 * camera does not glide in from the origin.
 */
#include "src/systems/free_camera.hpp"

#include <algorithm>
#include <cmath>

namespace vosk_client {

void CameraRig::rotate_yaw_pitch(float delta_yaw, float delta_pitch) {
    // A quaternion holds half the angle, so it repeats after 720 degrees, not 360; wrapping there
    // leaves the target quaternion's sign alone. A yaw of 730 becomes 10.
    yaw_degrees = std::fmod(yaw_degrees + delta_yaw, 720.0f);
    pitch_degrees = std::clamp(pitch_degrees + delta_pitch, -90.0f, 90.0f);
}

engine::Quat CameraRig::target_rotation() const {
    const engine::Quat yaw = glm::angleAxis(glm::radians(yaw_degrees), engine::Vec3(0.0f, 1.0f, 0.0f));
    const engine::Quat pitch = glm::angleAxis(glm::radians(pitch_degrees), engine::Vec3(1.0f, 0.0f, 0.0f));
    return glm::normalize(yaw * pitch);
}

namespace {

float smoothing_fraction(float dt, float smoothness) {
    // The share of the remaining way covered in `dt`; two half steps cover as much as a whole one.
    // With smoothness 1, 0.1 seconds give 1 - e^-0.8, about 0.55. The lower bound prevents a
    // division by zero.
    return 1.0f - std::exp(-8.0f * dt / std::max(smoothness, 0.00001f));
}

// Normalised linear blend along the shorter arc.
engine::Quat nlerp(engine::Quat from, engine::Quat to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would take the long way.
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    return glm::normalize(engine::Quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                       from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
}

} // namespace

void CameraRig::update(float dt) {
    const engine::Vec3 target_position = position;
    const engine::Quat rotation = target_rotation();
    if (!smoothing_started) {
        smoothing_started = true;
        final_position = target_position;
        final_rotation = rotation;
        return;
    }
    const float tp = smoothing_fraction(dt, position_smoothness);
    const float tr = smoothing_fraction(dt, rotation_smoothness);
    const engine::Vec3 smoothed = final_position + (target_position - final_position) * tp;
    // Scales the lag behind the target: 1 keeps the smoothed position, 0 puts the output on the
    // target.
    final_position = target_position + (smoothed - target_position) * output_offset_scale;
    final_rotation = nlerp(final_rotation, rotation, tr);
}

FreeCamera FreeCamera::create(engine::Vec3 translation, float yaw, float pitch) {
    FreeCamera camera;
    camera.rig.position = translation;
    camera.rig.rotate_yaw_pitch(yaw, pitch);
    camera.rig.update(0.0f);
    return camera;
}

} // namespace vosk_client
