/*
 * Builds the entity trees for NPCs, dropped items and personal stores. An NPC starts from its
 * entry in the NPC model table: its skeleton is spawned first, because body parts, effects and
 * weapons are then attached through the resulting joints, and its action motions are requested
 * last. Drops and stores have no skeleton; they get a root entity of their own under the given
 * parent, with parts from the field item list below it. Missing optional data leaves a model with
 * fewer pieces instead of failing the spawn.
 */
#include "engine/transform/visibility.hpp"
#include "src/model_loader/model_loader.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

} // namespace

// Returns none only when the NPC has no entry in the model table, and in that case nothing has
// been spawned yet.
std::optional<SpawnedNpcModel> ModelLoader::spawn_npc_model(ModelSpawnContext& context, engine::Entity model_entity,
                                                            vosk_data::NpcId npc_id) const {
    const auto entry_it = npc_chr.npcs.find(npc_id.get());
    if (entry_it == npc_chr.npcs.end()) {
        return std::nullopt;
    }
    const vfr::NpcModelData& entry = entry_it->second;
    SpawnedNpcModel out{NpcModel{npc_id, {}, {}, engine::Vec3(0.0f)}, {}, {}};
    // A skeleton index outside the table or a file that cannot be read leaves the joint list
    // empty, and the NPC is still built without a skeleton.
    if (entry.skeleton_index < npc_chr.skeleton_files.size()) {
        const std::string& path = npc_chr.skeleton_files[entry.skeleton_index];
        // The file is read again on each spawn, so the same fault turns up each time; warn_once
        // keeps it to a single log line.
        if (const auto skeleton = vfs->read_file<vfr::ZmdFile>(vfr::VfsPath(path))) {
            if (const auto fault = skeleton_fault(*skeleton)) {
                warn_once(path, *fault);
            }
            out.skinned_mesh = spawn_skeleton(context.commands, model_entity, *skeleton, context.inverse_bindposes);
            // Dummy bones follow the ordinary bones in the joint list, so the bone count is the
            // index of the first dummy joint.
            out.dummy_bone_offset = DummyBoneOffset{skeleton->bones.size()};
            if (!skeleton->bones.empty()) {
                const auto& p = skeleton->bones[0].position;
                // Scales by 1/100 and turns the file's z axis into y and its y axis into negative
                // z: (10, 20, 150) becomes (0.1, 1.5, -0.2).
                out.model.root_bone_position = engine::Vec3(p.x / 100.0f, p.z / 100.0f, -p.y / 100.0f);
            }
        }
    }
    auto& parts = out.model.model_parts;
    // Captures `out` by reference and reads the joints and dummy offset when called, so it must
    // run after the skeleton step. Without a default bone, parts that name no joint attach to the
    // model entity.
    const auto spawn_part = [&](const vfr::ZscFile& list, std::size_t model_number) {
        for (const engine::Entity e : spawn_model(context.commands, context.asset_server, context.object_materials,
                                                  model_entity, list, model_number, &out.skinned_mesh, std::nullopt,
                                                  out.dummy_bone_offset.index, false, specular_texture)) {
            parts.push_back(e);
        }
    };
    for (const std::uint16_t model_id : entry.model_ids) {
        spawn_part(npc_parts, model_id);
    }
    for (const auto& [dummy, effect_index] : entry.effect_ids) {
        // With 30 bones, dummy 2 is joint 32. Effects whose joint or file index is out of range
        // are skipped, which covers all of them when there is no skeleton.
        const std::size_t joint = out.dummy_bone_offset.index + dummy;
        if (effect_index >= npc_chr.effect_files.size() || joint >= out.skinned_mesh.joints.size()) {
            continue;
        }
        if (const auto effect = spawn_effect_file(context, npc_chr.effect_files[effect_index])) {
            context.commands.entity(out.skinned_mesh.joints[joint]).add_child(*effect);
            // Effects are listed with the mesh parts, so code walking `model_parts` meets both
            // kinds.
            parts.push_back(*effect);
        }
    }
    if (const vosk_data::NpcData* npc = npc_database->get_npc(npc_id)) {
        // Item number 0 means nothing is held; other numbers index the weapon lists directly.
        if (npc->weapon_item_number != 0) {
            spawn_part(weapon, npc->weapon_item_number);
        }
        if (npc->sub_weapon_item_number != 0) {
            spawn_part(sub_weapon, npc->sub_weapon_item_number);
        }
    }
    for (std::size_t a = 0; a < out.model.action_motions.size(); ++a) {
        // The array index doubles as the action's enum value, so the two must stay in step.
        // Actions without a file keep their default handle.
        if (const auto* file =
                npc_database->get_npc_action_motion(npc_id, static_cast<vosk_data::NpcMotionAction>(a))) {
            out.model.action_motions[a] = context.asset_server.load<ZmoAsset>(file->path.text());
        }
    }
    return out;
}

namespace {

engine::Entity spawn_model_root(engine::Commands& commands, engine::Entity parent) {
    const engine::Entity root = commands
                                    .spawn(engine::Transform(), engine::GlobalTransform(),
                                           engine::Visibility::Inherited, engine::ComputedVisibility{})
                                    .id();
    // The root takes its visibility from the parent and gives the parts one common entity to hang
    // under.
    commands.entity(parent).add_child(root);
    return root;
}

} // namespace

SpawnedItemDropModel
ModelLoader::spawn_item_drop_model(ModelSpawnContext& context, engine::Entity drop_entity,
                                   const std::optional<vosk_game_common::DroppedItem>& dropped_item) const {
    // Number 0 is the fallback model, used when there is no dropped item, when it holds something
    // other than an Item, or when the item database has no base entry for it.
    std::size_t model_number = 0;
    if (dropped_item) {
        if (const auto* item = std::get_if<vosk_game_common::Item>(&dropped_item->value)) {
            if (const auto* base = item_database->get_base_item(item->item_reference())) {
                model_number = base->field_model_index;
            }
        }
    }
    SpawnedItemDropModel out;
    out.model.dropped_item = dropped_item;
    out.model.root_entity = spawn_model_root(context.commands, drop_entity);
    out.model.model_parts =
        spawn_model(context.commands, context.asset_server, context.object_materials, out.model.root_entity, field_item,
                    model_number, nullptr, std::nullopt, 0, false, specular_texture);
    out.motion = context.asset_server.load<ZmoAsset>(item_drop_motion_path);
    return out;
}

PersonalStoreModel ModelLoader::spawn_personal_store_model(ModelSpawnContext& context, engine::Entity owner,
                                                           std::size_t skin) const {
    PersonalStoreModel out;
    out.skin = skin;
    out.model = spawn_model_root(context.commands, owner);
    // Store models start at entry 260 of the field item list, so skin 2 uses entry 262. A skin
    // past the end yields a root without parts.
    out.model_parts = spawn_model(context.commands, context.asset_server, context.object_materials, out.model,
                                  field_item, skin + 260, nullptr, std::nullopt, 0, false, specular_texture);
    return out;
}

} // namespace vosk_client
