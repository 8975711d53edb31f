#pragma once

// A sound heard the same everywhere (music, interface sounds): spawn an entity with it, optionally
// with `SoundGain`, and `global_sound_system` plays it once its source has loaded. A one-shot
// sound despawns its entity once all of it is queued; despawning the entity earlier stops it.
// Move-only (it owns its voice).

#include <cstdint>
#include <optional>
#include <span>

#include "engine/asset/handle.hpp"
#include "engine/audio/voice.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/streaming_sound.hpp"

namespace vosk_client {

// The voice of a playing global sound: a stereo voice fed with the source's stereo frames, or with
// each mono sample on both channels (the mono-to-stereo stage; the sample is heard at its full
// level on each side, where a mono voice panned to the centre would be quieter).
struct ControlHandle {
    enum class Kind : std::uint8_t { Stereo, Mono };
    Kind kind = Kind::Stereo;
    engine::VoiceHandle voice;
};

// The mono-to-stereo stage: writes each sample as a frame of two equal samples; returns the
// samples taken.
std::size_t write_mono_to_stereo(engine::VoiceHandle& voice, std::span<const float> mono);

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
