#pragma once

// A sound placed in the 3D scene at its entity's world position (footsteps, hits, ambience):
// spawn an entity with it and a transform, optionally with `SoundGain` and `SoundRadius`, and
// `spatial_sound_system` plays it as a mono voice once its source has loaded. A one-shot sound
// despawns its entity once all of it is queued; despawning the entity earlier stops it.
// Move-only (it owns its voice).

#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/audio/voice.hpp"
#include "engine/core/math.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/streaming_sound.hpp"

namespace vosk_client {

struct SpatialSound {
    engine::Handle<AudioSource> asset_handle;
    std::optional<StreamingSound> streaming_sound;
    // The entity's world position in the previous frame.
    std::optional<engine::Vec3> last_position;
    std::optional<engine::VoiceHandle> control_handle;
    bool repeating = false;

    [[nodiscard]] static SpatialSound make(engine::Handle<AudioSource> handle, bool repeating) {
        return SpatialSound{std::move(handle), std::nullopt, std::nullopt, std::nullopt, repeating};
    }
};

} // namespace vosk_client
