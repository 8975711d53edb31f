#pragma once

// Track sampling between the two frames of a playback state. Each answers nothing when the bone is
// missing or either frame lies outside the track.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "src/animation/animation_state.hpp"
#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client {

// Inline always: it runs for every joint of every model, every frame.
template <class T>
[[nodiscard, gnu::always_inline]] inline std::optional<T> sample_track(const std::vector<T>& track,
                                                                       const AnimationState& state) {
    if (state.current_frame_index >= track.size() || state.next_frame_index >= track.size()) {
        return std::nullopt;
    }
    const T& a = track[state.current_frame_index];
    const T& b = track[state.next_frame_index];
    return a + (b - a) * state.current_frame_fract;
}

[[nodiscard]] inline std::optional<engine::Vec3> sample_translation(const ZmoAsset& motion, std::size_t bone,
                                                                    const AnimationState& state) {
    if (bone >= motion.bones.size()) {
        return std::nullopt;
    }
    return sample_track(motion.bones[bone].translation, state);
}

[[nodiscard]] inline std::optional<engine::Quat> sample_rotation(const ZmoAsset& motion, std::size_t bone,
                                                                 const AnimationState& state) {
    return motion.sample_rotation(bone, state.current_frame_fract, state.current_frame_index, state.next_frame_index);
}

} // namespace vosk_client
