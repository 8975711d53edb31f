/*
 * Runs for drivers whose command or vehicle changed and works out whether they move. The first
 * time a vehicle model is met, one child entity per part is spawned and their ids are kept in a
 * VehicleSound on the model. Later runs find that component and swap the sounds on the same
 * entities, so both paths depend on the order of the part indices.
 */
#include "src/systems/sounds/vehicle_sound_system.hpp"

#include "src/audio/spatial_sound.hpp"
#include "src/systems/sounds/item_sound_roles.hpp"

namespace vosk_client {

namespace {

using vosk_data::VehiclePartIndex;

// The looping sound of one part for the driver's state, if it has one. Vehicle sounds are loaded
// by path: they loop for as long as their entity lives and gain nothing from the shared cache.
std::optional<SpatialSound> part_sound(const GameData& data, const engine::AssetServer& asset_server,
                                       const VehicleModelPart& part, VehiclePartIndex index, bool moving) {
    const vosk_data::VehicleItemData* record =
        data.item_database ? data.item_database->get_vehicle_item(part.item_number) : nullptr;
    if (record == nullptr) {
        return std::nullopt;
    }
    const VehiclePartSounds sounds = vehicle_part_sounds(*record);
    // The flag mutes the leg part alone. No sound does not mean no entity: the caller keeps one
    // for the part either way.
    if (index == VehiclePartIndex::Leg && sounds.disable_leg_sound) {
        return std::nullopt;
    }
    const vosk_data::SoundData* sound = defined_sound(data, moving ? sounds.move : sounds.stop);
    if (sound == nullptr) {
        return std::nullopt;
    }
    return SpatialSound::make(asset_server.load<AudioSource>(sound->path.text()), true);
}

} // namespace

void vehicle_sound_system(engine::Commands commands, EntitySoundResources resources, VehicleSoundDriverQuery drivers,
                          VehicleSoundQuery vehicles) {
    if (!resources.game_data || !resources.config) {
        return;
    }
    const GameData& data = *resources.game_data;
    drivers.for_each([&](const Command& command, const Vehicle& vehicle, const PlayerCharacter* player) {
        // Every command other than CommandMove counts as standing.
        const bool moving = std::holds_alternative<CommandMove>(command.value);
        const SoundCategory category = player != nullptr ? SoundCategory::PlayerFootstep : SoundCategory::OtherFootstep;
        auto found = vehicles.get(vehicle.vehicle_model_entity);
        if (!found) {
            return;
        }
        auto& [transform, model, sound] = *found;
        // A command can change while this flag does not, as when one CommandMove replaces another.
        // Returning here lets the loops play on instead of starting over.
        if (sound && sound.get().is_moving == moving) {
            return;
        }
        for (std::size_t k = 0; k < vosk_data::vehicle_part_index_count; ++k) {
            const auto index = static_cast<VehiclePartIndex>(k);
            std::optional<SpatialSound> next =
                part_sound(data, *resources.asset_server, model.get().model_parts[k], index, moving);
            if (sound) {
                auto entity = commands.entity(sound.get().sound_entities[k]);
                // Removed before the new sound is known to exist, so a part with no sound for the
                // new state falls silent rather than keeping the old loop.
                entity.remove<SpatialSound>();
                if (next) {
                    entity.insert(std::move(*next));
                }
                continue;
            }
            // Muting the sound in the settings silences the engines as well.
            auto entity =
                commands.spawn(engine::Transform{}, transform, category, resources.config->sound.gain(category));
            // A part without a sound still has its entity, because a later change of state
            // addresses sound_entities[k] for every part.
            if (next) {
                entity.insert(std::move(*next));
            }
            commands.entity(vehicle.vehicle_model_entity).add_child(entity.id());
            model->model_parts[k].entities.push_back(entity.id());
        }
        if (sound) {
            sound->is_moving = moving;
        } else {
            VehicleSound created;
            for (std::size_t k = 0; k < vosk_data::vehicle_part_index_count; ++k) {
                // back() is the entity pushed for this part in the loop above, so nothing else may
                // be appended to these lists between the two loops.
                created.sound_entities[k] = model.get().model_parts[k].entities.back();
            }
            created.is_moving = moving;
            commands.entity(vehicle.vehicle_model_entity).insert(created);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::vehicle_sound_system)
