/*
 * Rolls for an idle sound once per completed loop of a standing NPC's motion and attaches the
 * resulting voice to the NPC. NpcIdleSoundState holds the last loop rolled for, and is empty while
 * the NPC does anything but stand.
 */
#include "src/systems/sounds/npc_idle_sound_system.hpp"

#include <random>

#include "src/audio/sound_radius.hpp"
#include "src/audio/spatial_sound.hpp"

namespace vosk_client {

void npc_idle_sound_system(engine::Commands commands, EntitySoundResources resources, NpcIdleSoundQuery npcs,
                           engine::Write<RandomSource> random) {
    if (!resources.ready()) {
        return;
    }
    const GameData& data = *resources.game_data;
    const SoundGain gain = resources.config->sound.gain(SoundCategory::NpcSounds);
    std::mt19937& rng = random.write_silently().engine;
    npcs.for_each([&](engine::Entity entity, const vosk_game_common::Npc& npc, const SkeletalAnimation& animation,
                      const Command& command, const engine::GlobalTransform& transform,
                      engine::Tracked<NpcIdleSoundState> state) {
        // The insert is queued, so there is no state to work with yet; the first roll comes in a
        // later run.
        if (!state) {
            commands.entity(entity).insert(NpcIdleSoundState{});
            return;
        }
        if (!std::holds_alternative<Command::Stop>(command.value)) {
            // Forgetting the count makes the next stop roll at once.
            state->current_loop_count.reset();
            return;
        }
        const std::size_t loop = animation.state.current_loop_count;
        // With an empty count, loop 0 rolls and is stored; further frames of loop 0 return here
        // until loop 1 rolls again.
        if (state.get().current_loop_count && *state.get().current_loop_count >= loop) {
            return;
        }
        // Stored before the roll, so a failed roll is not repeated in the next frame.
        state->current_loop_count = loop;
        // The range includes both ends: of the 100 values, 0 to 19 speak.
        if (std::uniform_int_distribution<int>(0, 99)(rng) >= npc_idle_sound_percent) {
            return;
        }
        const vosk_data::NpcData* record = data.npc_database ? data.npc_database->get_npc(npc.id) : nullptr;
        const vosk_data::SoundData* sound =
            record != nullptr ? defined_sound(data, record->idle_sound_id.get()) : nullptr;
        if (sound == nullptr) {
            return;
        }
        const engine::Entity voice =
            commands
                .spawn(SpatialSound::make(resources.sound_cache.write_silently().load(*sound, *resources.asset_server),
                                          false),
                       SoundRadius{4.0f}, SoundCategory::NpcSounds, gain, engine::Transform{}, transform)
                .id();
        // As a child with an identity local transform, the voice stays at the NPC's position.
        commands.entity(entity).add_child(voice);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::npc_idle_sound_system)
