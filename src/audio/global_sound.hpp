#pragma once

// A sound heard the same everywhere (music, interface sounds): spawn an entity with it, optionally
// with `SoundGain`, and `global_sound_system` plays it once its source has loaded. A one-shot
// sound despawns its entity once all of it is queued; despawning the entity earlier stops it.
// Move-only (it owns its voice).

#include <cstdint>
#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/audio/voice.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/streaming_sound.hpp"

namespace vosk_client {

// The voice of a playing global sound: stereo frames, or mono samples heard on both channels.
struct ControlHandle {
    enum class Kind : std::uint8_t { Stereo, Mono };
    Kind kind = Kind::Stereo;
    engine::VoiceHandle voice;
};

struct GlobalSound {
    engine::Handle<AudioSource> asset_handle;
    std::optional<ControlHandle> control_handle;
    std::optional<StreamingSound> streaming_sound;
    // Loops forever; a failed load then keeps the entity, silent.
    bool repeating = false;

    [[nodiscard]] static GlobalSound make(engine::Handle<AudioSource> handle, bool repeating) {
        return GlobalSound{std::move(handle), std::nullopt, std::nullopt, repeating};
    }
};

} // namespace vosk_client
