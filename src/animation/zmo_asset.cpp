#include "src/animation/zmo_asset.hpp"

#include <cmath>

namespace vosk_client {

engine::Quat slerp_shortest(engine::Quat q0, engine::Quat q1, float t) noexcept {
    float d = glm::dot(q0, q1);
    if (d < 0.0f) {
        q1 = -q1;
        d = -d;
    }
    if (d > 0.9995f) {
        return glm::normalize(q0 + (q1 - q0) * t);
    }
    const float theta = std::acos(d);
    const float sin_theta = std::sqrt(1.0f - d * d); // sin(acos(d)), without a third sine
    return (q0 * std::sin((1.0f - t) * theta) + q1 * std::sin(t * theta)) / sin_theta;
}

std::optional<engine::Quat> ZmoAsset::sample_rotation(std::size_t bone, float t, std::size_t current,
                                                      std::size_t next) const noexcept {
    if (bone >= bones.size()) {
        return std::nullopt;
    }
    const auto& track = bones[bone].rotation;
    if (current >= track.size() || next >= track.size()) {
        return std::nullopt;
    }
    return slerp_shortest(track[current], track[next], t);
}

} // namespace vosk_client
