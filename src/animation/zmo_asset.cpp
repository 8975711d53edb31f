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
    // sin((1 - t)θ) = sin θ cos tθ - cos θ sin tθ, with cos θ = d: the compiler computes the sine
    // and cosine of one angle in one call, where two sines took two.
    const float angle = t * std::acos(d);
    const float inv_sin_theta = 1.0f / std::sqrt(1.0f - d * d); // 1 / sin(acos(d))
    const float sin_t = std::sin(angle);
    const float cos_t = std::cos(angle);
    return q0 * (cos_t - d * sin_t * inv_sin_theta) + q1 * (sin_t * inv_sin_theta);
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
