#pragma once

// What the global and spatial sound systems share: waiting on a sound's source, the gain a voice
// starts with and gain changes. Main thread.

#include <optional>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/audio/voice.hpp"
#include "engine/ecs/commands.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/audio/streaming_sound.hpp"

namespace vosk_client {

// The source of a sound that has no voice yet: a feeder when it is ready, nothing while it loads.
// A failed or freed asset (or a source whose decoder cannot start, logged once here) clears
// `asset_handle` and despawns the entity unless it repeats; a repeating one then waits on the
// empty handle for good.
[[nodiscard]] std::optional<StreamingSound> sound_feeder(engine::Handle<AudioSource>& asset_handle, bool repeating,
                                                         engine::Entity entity, engine::Commands& commands,
                                                         const engine::Assets<AudioSource>& sources,
                                                         const engine::AssetServer& server);

// The amplitude ratio a new voice starts at: 1.0 without `SoundGain`, never negative, and 1.0 in
// place of a value that is not finite.
[[nodiscard]] float start_gain(const SoundGain* gain) noexcept;

// `Ratio` sets the voice's amplitude ratio, `Decibel` its gain in decibels (the voice drops values
// that are not finite).
void apply_gain(engine::VoiceHandle& voice, const SoundGain& gain);

} // namespace vosk_client
