#pragma once

// The current zone's music: its day track in the morning and by day, its night track in the
// evening and at night, as one looping non-positional sound. The track changes only when the zone
// or the part of the day changes; a zone that names one file for both plays it without a break.
// Music plays in the game state only: in any other state (the login and character-select screens
// show the title zone, the viewers theirs) the system behaves as without a zone, so the music of a
// game left for the login screen stops at once. Without an application state it always plays.

#include <optional>

#include "engine/app/state.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/audio/audio_source.hpp"
#include "src/core/app_state.hpp"
#include "src/core/zone_time.hpp"
#include "src/resources/game_data.hpp"
#include "src/settings/config.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct BackgroundMusic {
    enum class State : std::uint8_t { None, Day, Night };

    std::optional<engine::Handle<AudioSource>> day_music;
    std::optional<engine::Handle<AudioSource>> night_music;
    std::optional<engine::Entity> entity;
    std::optional<vosk_data::ZoneId> zone_id;
    State state = State::None;
};

void background_music_system(engine::Commands commands, engine::Persistent<BackgroundMusic> music,
                             engine::Read<engine::AssetServer> asset_server,
                             engine::MaybeRead<CurrentZone> current_zone, engine::MaybeRead<GameData> game_data,
                             engine::MaybeRead<ZoneTime> zone_time, engine::MaybeRead<Config> config,
                             engine::MaybeRead<engine::Current<AppState>> app_state);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::background_music_system)
