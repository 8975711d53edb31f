#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client {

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
