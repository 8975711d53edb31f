#pragma once

// The shared steps of the systems that make entities audible: finding a sound row that exists and
// spawning a one-shot positional sound for it.

#include <optional>

#include "engine/asset/asset_server.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/components/sound_category.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/sound_cache.hpp"
#include "src/resources/sound_config.hpp"
#include "src/settings/config.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/sound_database.hpp"

namespace vosk_client {

// The row of sound `id`; null for none, an id beyond the sound list or a row that is not defined.
[[nodiscard]] const vosk_data::SoundData* defined_sound(const GameData& data, std::optional<vosk_data::SoundId> id);

// What every one-shot sound of the entity systems needs to be spawned.
struct SoundSpawner {
    engine::Commands& commands;
    SoundCache& cache;
    const engine::AssetServer& asset_server;
    const SoundConfig& config;

    // A one-shot spatial sound at `at` (default radius); the sound entity.
    engine::Entity play_at(const vosk_data::SoundData& sound, SoundCategory category, engine::Vec3 at) const;
};

// The resources every entity sound system reads, fetched as one parameter.
struct EntitySoundResources {
    using system_params = engine::ParamList<engine::Read<engine::AssetServer>, engine::MaybeRead<GameData>,
                                            engine::MaybeRead<Config>, engine::MaybeWrite<SoundCache>>;
    engine::Read<engine::AssetServer> asset_server;
    engine::MaybeRead<GameData> game_data;
    engine::MaybeRead<Config> config;
    engine::MaybeWrite<SoundCache> sound_cache;

    // Nothing can sound before the game data, the settings and the cache are in.
    [[nodiscard]] bool ready() const noexcept { return game_data && config && sound_cache; }
    // Needs `ready()`.
    [[nodiscard]] SoundSpawner spawner(engine::Commands& commands) {
        return SoundSpawner{commands, sound_cache.write_silently(), *asset_server, config->sound};
    }
};

} // namespace vosk_client
