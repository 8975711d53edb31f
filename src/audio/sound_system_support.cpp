/*
 * Decides what becomes of a sound that has no voice yet, and turns a gain component into voice
 * settings. `sound_feeder` answers with a feeder, or with nothing both while the source loads and
 * after it has given the sound up, so a caller needs no failure path of its own.
 */
#include "src/audio/sound_system_support.hpp"

#include <algorithm>
#include <cmath>

#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

// Clearing the handle keeps a repeating sound, whose entity stays, from trying the same source and
// logging the same warning every frame.
void give_up(engine::Handle<AudioSource>& asset_handle, bool repeating, engine::Entity entity,
             engine::Commands& commands) {
    asset_handle = engine::Handle<AudioSource>();
    if (!repeating) {
        commands.entity(entity).despawn();
    }
}

} // namespace

std::optional<StreamingSound> sound_feeder(engine::Handle<AudioSource>& asset_handle, bool repeating,
                                           engine::Entity entity, engine::Commands& commands,
                                           const engine::Assets<AudioSource>& sources,
                                           const engine::AssetServer& server) {
    if (const AudioSource* source = sources.get(asset_handle)) {
        auto feeder = StreamingSound::create(*source);
        if (feeder) {
            return std::move(*feeder);
        }
        // The path is looked up before `give_up`, which empties the handle it is found by.
        const std::string* path = sources.path_of(asset_handle.id());
        vosk_core::logger("vosk_offline_client::audio")
            .warn("Failed to start sound {}: {}", path != nullptr ? *path : std::string("(unnamed)"), feeder.error());
        give_up(asset_handle, repeating, entity, commands);
        return std::nullopt;
    }
    const engine::LoadState state = server.load_state(asset_handle);
    if (state == engine::LoadState::Failed || state == engine::LoadState::Unloaded) {
        give_up(asset_handle, repeating, entity, commands);
    }
    return std::nullopt;
}

float start_gain(const SoundGain* gain) noexcept {
    const float ratio = gain != nullptr ? gain->amplitude_ratio() : 1.0f;
    // A ratio of -0.5 becomes 0. A gain of 800 dB overflows a float (10^40) to infinity and
    // becomes 1.0; the clamp alone would let infinity through.
    return std::isfinite(ratio) ? std::max(ratio, 0.0f) : 1.0f;
}

void apply_gain(engine::VoiceHandle& voice, const SoundGain& gain) {
    if (gain.kind == SoundGain::Kind::Ratio) {
        voice.set_ratio(gain.value);
    } else {
        voice.set_gain_db(gain.value);
    }
}

} // namespace vosk_client
