/*
 * Assembles a vehicle from the equipped vehicle items: its skeleton, the parts with their effects,
 * and the motions for the vehicle and its driver. The body item governs the whole build, as it
 * selects the skeleton and the base rows in the motion table, so without it nothing is spawned.
 * The skeleton comes first because parts, effects and the driver's seat all refer to its joints.
 * Dummy bones are reached through one offset, the number of bones.
 */
#include "src/model_loader/model_loader.hpp"

namespace vosk_client {

namespace {

using vosk_data::VehiclePartIndex;

// Gives null for an empty slot. The pointer reaches into the equipment, so it must not outlive it.
const vosk_game_common::EquipmentItem* vehicle_part(const vosk_game_common::Equipment& equipment,
                                                    VehiclePartIndex slot) {
    const auto& item = equipment.equipped_vehicle[static_cast<std::size_t>(slot)];
    return item ? &*item : nullptr;
}

// The motion at (row, column) of the motion type table, from the first gender column.
MotionHandle vehicle_motion(const vosk_data::CharacterMotionDatabase& motions, const engine::AssetServer& server,
                            std::size_t row, std::size_t column) {
    // The table is stored row by row: with 8 columns, row 3 and column 2 give index 26. An index
    // past the table, a motion number past the file list or an empty file entry each yield an
    // empty handle.
    const std::size_t index = row * motions.motion_indices_columns + column;
    if (index >= motions.motion_indices.size() || motions.motion_files.empty()) {
        return {};
    }
    const auto& files = motions.motion_files[0];
    const std::size_t motion = motions.motion_indices[index];
    if (motion >= files.size() || !files[motion]) {
        return {};
    }
    return server.load<ZmoAsset>(files[motion]->path.text());
}

} // namespace

std::optional<SpawnedVehicleModel>
ModelLoader::spawn_vehicle_model(ModelSpawnContext& context, engine::Entity vehicle_model_entity,
                                 engine::Entity driver_model_entity,
                                 const vosk_game_common::Equipment& equipment) const {
    const auto* body = vehicle_part(equipment, VehiclePartIndex::Body);
    const auto* body_data = body != nullptr ? item_database->get_vehicle_item(body->item.item_number) : nullptr;
    const bool castle_gear = body_data != nullptr && body_data->vehicle_type == vosk_data::VehicleType::Heavy;
    const auto& skeleton = castle_gear ? skeleton_castle_gear : skeleton_cart;
    // This must come before anything is spawned, so that a refusal leaves no entities behind. It
    // also guarantees that the joint at the offset exists and that body_data can be used without a
    // check further down.
    if (body_data == nullptr || skeleton.dummy_bones.empty()) {
        return std::nullopt; // nothing to build or no seat for the driver
    }
    SpawnedVehicleModel out;
    out.skinned_mesh = spawn_skeleton(context.commands, vehicle_model_entity, skeleton, context.inverse_bindposes);
    const std::size_t offset = skeleton.bones.size();
    out.dummy_bone_offset = DummyBoneOffset{offset};
    for (std::size_t slot = 0; slot < vosk_data::vehicle_part_index_count; ++slot) {
        const auto* part = vehicle_part(equipment, static_cast<VehiclePartIndex>(slot));
        if (part == nullptr) {
            continue;
        }
        // These names are references into the result, so assigning to them fills the slot. Slots
        // without an item keep their initial value.
        auto& [item_number, entities] = out.model.model_parts[slot];
        item_number = part->item.item_number;
        // No default bone is given, so parts that name no joint hang on the vehicle entity itself.
        entities = spawn_model(context.commands, context.asset_server, context.object_materials, vehicle_model_entity,
                               vehicle, item_number, &out.skinned_mesh, std::nullopt, offset, false, specular_texture);
        const auto* data = item_database->get_vehicle_item(item_number);
        // Effect n of the item belongs to dummy bone n: with 12 bones, effect 3 goes on joint 15.
        // The loop does not run when the item has no data.
        for (std::size_t n = 0; data != nullptr && n < data->effect_ids_56_63.size(); ++n) {
            const std::uint16_t file_number = data->effect_ids_56_63[n].raw();
            const auto file_id = vosk_data::EffectFileId::make(file_number);
            const auto* file = file_id ? effect_database->get_effect_file(*file_id) : nullptr;
            // The joint is checked before the effect is spawned, so no effect is left without a
            // parent.
            if (file == nullptr || offset + n >= out.skinned_mesh.joints.size()) {
                continue;
            }
            if (const auto effect = spawn_effect_file(context, file->text())) {
                context.commands.entity(out.skinned_mesh.joints[offset + n]).add_child(*effect);
                // Effects join the entities of their slot, after its parts, so whoever handles the
                // slot's entities reaches them too.
                entities.push_back(*effect);
            }
        }
    }
    out.model.driver_model_entity = driver_model_entity;
    // The first dummy bone is the driver's seat.
    out.model.driver_dummy_entity = out.skinned_mesh.joints[offset];
    const auto* arms = vehicle_part(equipment, VehiclePartIndex::Arms);
    const auto* arms_data = arms != nullptr ? item_database->get_vehicle_item(arms->item.item_number) : nullptr;
    // The arms choose the column for the vehicle's motions, and column 0 serves when there are
    // none. The driver's motions below always use column 0.
    const std::size_t column = arms_data != nullptr ? arms_data->value_31 : 0;
    const auto& rows = character_motion_database->vehicle_action_rows;
    for (std::size_t a = 0; a < vosk_data::vehicle_motion_action_count; ++a) {
        // A vehicle on the cart skeleton uses the row of action 2 for actions 3 and 4 as well. For
        // a = 4 and a body value_31 of 100, a rows[2] of 7 leads to table row 107; on the other
        // skeleton rows[4] would be added instead.
        const std::size_t action = !castle_gear && (a == 3 || a == 4) ? 2 : a;
        out.model.vehicle_action_motions[a] = vehicle_motion(*character_motion_database, context.asset_server,
                                                             body_data->value_31 + rows[action], column);
        out.model.character_action_motions[a] =
            vehicle_motion(*character_motion_database, context.asset_server, body_data->value_32 + rows[action], 0);
    }
    return out;
}

} // namespace vosk_client
