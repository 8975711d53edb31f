#pragma once

// The systems of `GlobalSound` (last stage of the frame; the gain system runs first): start a
// sound once its source has loaded, refill its voice every frame, despawn it when it is over or
// its source failed, and re-apply a changed `SoundGain`.

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/global_sound.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/audio/sound_mixer_context.hpp"

namespace vosk_client {

void global_sound_system(
    engine::Commands commands, engine::Write<SoundMixerContext> context,
    engine::Read<engine::Assets<AudioSource>> sources, engine::Read<engine::AssetServer> server,
    engine::Query<engine::Data<engine::Entity, GlobalSound&, engine::Opt<const SoundGain&>>> sounds);

void global_sound_gain_changed_system(
    engine::Query<engine::Data<GlobalSound&, const SoundGain&>, engine::Changed<SoundGain>> sounds);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::global_sound_gain_changed_system)
ENGINE_EXTERN_SYSTEM(vosk_client::global_sound_system)
