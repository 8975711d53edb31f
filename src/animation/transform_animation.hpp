#pragma once

// Plays a ZMO motion on the transform of its entity. For now it holds what the spawners set: the
// motion, whether it repeats, and whether playback has completed; the animation systems that
// advance it come with the animation work. Plain value.

#include "engine/asset/handle.hpp"
#include "src/animation/zmo_asset.hpp"

namespace vosk_client {

struct TransformAnimation {
    engine::Handle<ZmoAsset> motion;
    bool repeat = false;
    bool completed = false;

    // Plays `motion` once from its start and then marks itself completed.
    [[nodiscard]] static TransformAnimation once(engine::Handle<ZmoAsset> motion) {
        return TransformAnimation{std::move(motion), false, false};
    }
};

} // namespace vosk_client
