#include "src/components/camera_rig.hpp"

#include <algorithm>
#include <cmath>

#include "src/components/sub_step.hpp"

namespace vosk_client {

namespace {

const engine::Vec3 up(0.0f, 1.0f, 0.0f);
const engine::Vec3 right(1.0f, 0.0f, 0.0f);
const engine::Vec3 forward(0.0f, 0.0f, 1.0f);

double smoothing_factor(float dt, float smoothness) noexcept {
    return -std::expm1(-8.0 * dt / std::max(smoothness, 0.00001f));
}

} // namespace

engine::Quat interpolate(engine::Quat self, engine::Quat other, float t) noexcept {
    self = glm::normalize(self);
    other = glm::normalize(other);
    if (glm::dot(self, other) < 0.0f) {
        other = -other;
    }
    const engine::Quat blended(self.w + (other.w - self.w) * t, self.x + (other.x - self.x) * t,
                               self.y + (other.y - self.y) * t, self.z + (other.z - self.z) * t);
    return glm::normalize(blended);
}

EulerYxz euler_yxz(engine::Quat rotation) noexcept {
    const engine::Mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m[column][row]; for Ry·Rx·Rz the third column is (sy cx, -sx, cy cx) and the second row
    // starts (cx sz, cx cz).
    const float pitch = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    // Looking straight up or down, cx is rounding noise of either sign, and reading yaw and roll
    // through it would turn both by half a turn (the view upside down). Yaw and roll then turn
    // about the same axis: the whole turn is taken as yaw, from the first column (cy, 0, -sy)
    // that Ry·Rx(±90°) has with no roll.
    if (std::hypot(m[0][1], m[1][1]) < 1e-4f) {
        return EulerYxz{std::atan2(-m[0][2], m[0][0]), pitch, 0.0f};
    }
    return EulerYxz{std::atan2(m[2][0], m[2][2]), pitch, std::atan2(m[0][1], m[1][1])};
}

engine::Quat from_euler_yxz(EulerYxz angles) noexcept {
    return glm::angleAxis(angles.yaw, up) * glm::angleAxis(angles.pitch, right) * glm::angleAxis(angles.roll, forward);
}

CameraRig CameraRig::build(engine::Vec3 position, float yaw_degrees, float pitch_degrees, float smoothness,
                           float arm_length) {
    CameraRig rig;
    rig.position = position;
    rig.yaw_degrees = yaw_degrees;
    rig.pitch_degrees = pitch_degrees;
    rig.position_smoothness = smoothness;
    rig.rotation_smoothness = smoothness;
    rig.arm_length = arm_length;
    rig.update(0.0f);
    return rig;
}

void CameraRig::move_by(glm::dvec3 offset) noexcept {
    position = add_step(position, offset, position_remainder);
}

void CameraRig::rotate_yaw_pitch(float yaw_delta, float pitch_delta) noexcept {
    yaw_degrees = std::fmod(yaw_degrees + yaw_delta, 720.0f);
    pitch_degrees = std::clamp(pitch_degrees + pitch_delta, -90.0f, 90.0f);
}

const RigTransform& CameraRig::update(float dt) noexcept {
    RigTransform t{position, from_euler_yxz({glm::radians(yaw_degrees), glm::radians(pitch_degrees), 0.0f})};
    if (smoothed) {
        // In double with the remainder: at zone coordinates a short frame's share of the way is below
        // the float spacing, and the camera would stop short of its target.
        const glm::dvec3 from = precise_point(smoothed->position, smoothed_remainder);
        const glm::dvec3 to = precise_point(position, position_remainder);
        t.position =
            add_step(smoothed->position, (to - from) * smoothing_factor(dt, position_smoothness), smoothed_remainder);
        t.rotation =
            interpolate(smoothed->rotation, t.rotation, static_cast<float>(smoothing_factor(dt, rotation_smoothness)));
    } else {
        smoothed_remainder = position_remainder;
    }
    smoothed = t;
    t.position += t.rotation * (forward * arm_length);
    final_transform = t;
    return final_transform;
}

} // namespace vosk_client
