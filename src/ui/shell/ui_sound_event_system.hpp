#pragma once

// Plays every requested interface sound once, without position: one entity per event with the UI
// sound category, the UI gain of the configuration (0 when sound is off: the sound still starts,
// silent) and the sound's audio from the sound cache. Events sent before the game data exists stay
// unread until it does. Ids without a sound are skipped silently.

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/sound_cache.hpp"
#include "src/settings/config.hpp"

namespace vosk_client {

void ui_sound_event_system(engine::Commands commands, engine::Read<engine::AssetServer> asset_server,
                           engine::EventIn<UiSoundEvent> events, engine::MaybeRead<Config> config,
                           engine::MaybeRead<GameData> game_data, engine::MaybeWrite<SoundCache> sound_cache);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_sound_event_system)
