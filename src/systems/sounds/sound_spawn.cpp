/*
 * Looks up sound rows and spawns one-shot positional sounds, with the gain taken from the settings
 * for the sound's category.
 */
#include "src/systems/sounds/sound_spawn.hpp"

#include "engine/transform/transform.hpp"
#include "src/audio/spatial_sound.hpp"

namespace vosk_client {

const vosk_data::SoundData* defined_sound(const GameData& data, std::optional<vosk_data::SoundId> id) {
    return id && data.sound_database ? data.sound_database->get_sound(*id) : nullptr;
}

engine::Entity SoundSpawner::play_at(const vosk_data::SoundData& sound, SoundCategory category, engine::Vec3 at) const {
    const engine::Transform transform = engine::Transform::from_translation(at);
    // The global transform is set at the spawn as well, so the sound has its right world position
    // before transforms are next propagated.
    return commands
        .spawn(category, config.gain(category), SpatialSound::make(cache.load(sound, asset_server), false), transform,
               engine::GlobalTransform(transform))
        .id();
}

} // namespace vosk_client
