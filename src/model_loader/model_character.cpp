/*
 * Spawns a character's model part by part and keeps it in step with the worn equipment.
 * spawn_character_model creates the skeleton, asks get_model_part_index which model each part
 * shows, and records that index with the entities spawned for it. update_character_equipment works
 * the indices out again and replaces only the parts whose index differs from the record. Action
 * motions depend on gender and weapon type and are loaded again when the weapon number changes.
 * The joints and dummy bone offset given to an update must belong to the skeleton spawned for that
 * character.
 */
#include "src/model_loader/model_loader.hpp"

namespace vosk_client {

namespace {

namespace vgc = vosk_game_common;
using vosk_data::EquipmentIndex;

// Both the first spawn and the update loop go through this list, so a part missing from it would
// be neither spawned nor refreshed. Too few entries would still compile, with the rest
// value-initialized.
constexpr std::array<CharacterModelPart, character_model_part_count> all_parts = {
    CharacterModelPart::Face,   CharacterModelPart::Hair,     CharacterModelPart::Head, CharacterModelPart::FaceItem,
    CharacterModelPart::Body,   CharacterModelPart::Hands,    CharacterModelPart::Feet, CharacterModelPart::Back,
    CharacterModelPart::Weapon, CharacterModelPart::SubWeapon};

// Names the slot whose item gives a part its model; the FaceItem part uses the slot called Face.
// The Face and Hair parts have no slot. get_model_part_index handles those two first and then
// dereferences this result unchecked, so a new part without a slot needs its own branch there.
std::optional<EquipmentIndex> equipment_slot(CharacterModelPart part) {
    switch (part) {
    case CharacterModelPart::Head:
        return EquipmentIndex::Head;
    case CharacterModelPart::FaceItem:
        return EquipmentIndex::Face;
    case CharacterModelPart::Body:
        return EquipmentIndex::Body;
    case CharacterModelPart::Hands:
        return EquipmentIndex::Hands;
    case CharacterModelPart::Feet:
        return EquipmentIndex::Feet;
    case CharacterModelPart::Back:
        return EquipmentIndex::Back;
    case CharacterModelPart::Weapon:
        return EquipmentIndex::Weapon;
    case CharacterModelPart::SubWeapon:
        return EquipmentIndex::SubWeapon;
    default:
        return std::nullopt;
    }
}

// Null for an empty slot. The pointer leads into equipment itself, so it must not outlive it or a
// change to that slot.
const vgc::EquipmentItem* equipped(const vgc::Equipment& equipment, EquipmentIndex slot) {
    const auto& item = equipment.equipped_items[static_cast<std::size_t>(slot)];
    return item ? &*item : nullptr;
}

// Gives 0 for an empty weapon slot, the same number update_character_equipment records for a
// removed weapon, so the two compare equal.
std::size_t equipped_weapon_number(const vgc::Equipment& equipment) {
    const vgc::EquipmentItem* weapon = equipped(equipment, EquipmentIndex::Weapon);
    return weapon != nullptr ? weapon->item.item_number : 0;
}

// The joint a part without its own bone or dummy bone hangs on.
std::optional<std::size_t> default_attachment(CharacterModelPart part, std::size_t dummy_bone_offset) {
    switch (part) {
    case CharacterModelPart::Face:
    case CharacterModelPart::Hair:
        // An absolute joint index, while the cases below count from the first dummy bone. On a
        // skeleton with 21 bones the head part falls back to joint 27, the face item to 25 and the
        // back item to 24.
        return 4;
    case CharacterModelPart::Head:
        return dummy_bone_offset + 6;
    case CharacterModelPart::FaceItem:
        return dummy_bone_offset + 4;
    case CharacterModelPart::Back:
        return dummy_bone_offset + 3;
    default:
        return std::nullopt;
    }
}

// The column used for motion lookups. Column 0 is also the fallback when a female motion is
// missing.
std::size_t gender_column(vgc::CharacterGender gender) {
    return gender == vgc::CharacterGender::Female ? 1 : 0;
}

} // namespace

// Tells which model a part should show now, without spawning anything. Spawning and updating both
// rely on it, so their indices can be compared. An empty result means an empty Head, FaceItem,
// Back, Weapon or SubWeapon slot.
std::optional<CharacterModelPartIndex> get_model_part_index(const vosk_data::ItemDatabase& item_database,
                                                            const vgc::CharacterInfo& info,
                                                            const vgc::Equipment& equipment, CharacterModelPart part) {
    if (part == CharacterModelPart::Face) {
        return CharacterModelPartIndex{info.face, 0, 0};
    }
    if (part == CharacterModelPart::Hair) {
        const vgc::EquipmentItem* head = equipped(equipment, EquipmentIndex::Head);
        const auto* head_item = head != nullptr ? item_database.get_head_item(head->item.item_number) : nullptr;
        // The head item shifts the hair model: hair 10 with value_33 of 2 gives model 12, and
        // without a known head item it stays 10. As the sum is part of the index, changing the
        // head item can also respawn the hair.
        const std::size_t hair_type = head_item != nullptr ? head_item->value_33 : 0;
        return CharacterModelPartIndex{info.hair + hair_type, 0, 0};
    }
    const vgc::EquipmentItem* item = equipped(equipment, *equipment_slot(part));
    if (item != nullptr) {
        // Gem and grade are included so that a change in either makes the index differ and the
        // part respawn, even when the item number stays the same.
        return CharacterModelPartIndex{item->item.item_number, item->gem, item->grade};
    }
    // These three parts show model 1 when their slot is empty, so the character is not left
    // without a body, hands or feet.
    if (part == CharacterModelPart::Body || part == CharacterModelPart::Hands || part == CharacterModelPart::Feet) {
        return CharacterModelPartIndex{1, 0, 0};
    }
    return std::nullopt;
}

const vosk_file_readers::ZscFile& ModelLoader::character_model_list(vgc::CharacterGender gender,
                                                                    CharacterModelPart part) const noexcept {
    const bool male = gender != vgc::CharacterGender::Female;
    switch (part) {
    case CharacterModelPart::Face:
        return male ? face_male : face_female;
    case CharacterModelPart::Hair:
        return male ? hair_male : hair_female;
    case CharacterModelPart::Head:
        return male ? head_male : head_female;
    case CharacterModelPart::FaceItem:
        return face_item;
    case CharacterModelPart::Body:
        return male ? body_male : body_female;
    case CharacterModelPart::Hands:
        return male ? hands_male : hands_female;
    case CharacterModelPart::Feet:
        return male ? feet_male : feet_female;
    case CharacterModelPart::Back:
        return back;
    case CharacterModelPart::Weapon:
        return weapon;
    case CharacterModelPart::SubWeapon:
        // Leaves the switch for the return below, which also gives a value outside the enumerators
        // a valid reference.
        break;
    }
    return sub_weapon;
}

SpawnedCharacterModel ModelLoader::spawn_character_model(ModelSpawnContext& context, engine::Entity model_entity,
                                                         const vgc::CharacterInfo& info,
                                                         const vgc::Equipment& equipment) const {
    const bool male = info.gender != vgc::CharacterGender::Female;
    const auto& skeleton = male ? skeleton_male : skeleton_female;
    SpawnedCharacterModel out;
    out.skinned_mesh = spawn_skeleton(context.commands, model_entity, skeleton, context.inverse_bindposes);
    // Bones come first among the joints and dummy bones after them, so the bone count is the index
    // of the first dummy bone.
    out.dummy_bone_offset = DummyBoneOffset{skeleton.bones.size()};
    out.model.gender = info.gender;
    for (const CharacterModelPart part : all_parts) {
        auto& [recorded, entities] = out.model.model_parts[static_cast<std::size_t>(part)];
        // A part with nothing to show keeps its default index and an empty entity list, which a
        // later update compares against.
        if (const auto index = get_model_part_index(*item_database, info, equipment, part)) {
            recorded = *index;
            entities = spawn_character_model_part(context, info.gender, part, model_entity, index->id, out.skinned_mesh,
                                                  out.dummy_bone_offset, equipment);
        }
    }
    out.model.action_motions = load_character_action_motions(context.asset_server, info, equipment);
    return out;
}

// Returns every entity spawned directly for the part, trails and gem effect included. The caller
// stores the list, and update_character_equipment needs it complete to remove the part again.
std::vector<engine::Entity> ModelLoader::spawn_character_model_part(
    ModelSpawnContext& context, vgc::CharacterGender gender, CharacterModelPart part, engine::Entity model_entity,
    std::size_t model_number, const engine::SkinnedMesh& skinned_mesh, const DummyBoneOffset& dummy_bone_offset,
    const vgc::Equipment& equipment) const {
    const auto& list = character_model_list(gender, part);
    std::vector<engine::Entity> entities =
        spawn_model(context.commands, context.asset_server, context.object_materials, model_entity, list, model_number,
                    &skinned_mesh, default_attachment(part, dummy_bone_offset.index), dummy_bone_offset.index,
                    part == CharacterModelPart::Face, specular_texture);
    if (part != CharacterModelPart::Weapon && part != CharacterModelPart::SubWeapon) {
        return entities;
    }
    // Copied before the trails are added, so it holds just what spawn_model returned.
    const std::vector<engine::Entity> mesh_parts = entities; // gem effects hang on these
    const bool is_weapon = part == CharacterModelPart::Weapon;
    // Trails hang on dummy bones 0 and 1; a skeleton with fewer dummy bones gets none.
    const std::size_t first_dummy = dummy_bone_offset.index;
    // Both joints must exist. With first_dummy at 21 the skeleton needs at least 23 joints, since
    // 22 must be below the size.
    if (is_weapon && first_dummy + 1 < skinned_mesh.joints.size()) {
        for (const engine::Entity trail : spawn_character_weapon_trail(
                 context.commands, equipment, skinned_mesh.joints[first_dummy], skinned_mesh.joints[first_dummy + 1])) {
            entities.push_back(trail);
        }
    }
    const vgc::EquipmentItem* item =
        equipped(equipment, is_weapon ? EquipmentIndex::Weapon : EquipmentIndex::SubWeapon);
    // A gem value of 300 gives no effect, 301 does if the item has a socket. Trails added above
    // stay in the returned list.
    if (item == nullptr || !item->has_socket || item->gem <= 300) {
        return entities;
    }
    // Stays empty when the item database has no entry for the item, and then no gem effect is
    // spawned.
    std::optional<std::size_t> gem_position;
    if (is_weapon) {
        if (const auto* data = item_database->get_weapon_item(item->item.item_number)) {
            gem_position = data->gem_position;
        }
    } else if (const auto* data = item_database->get_sub_weapon_item(item->item.item_number)) {
        gem_position = data->gem_position;
    }
    if (gem_position) {
        if (const auto effect =
                spawn_character_gem_effect(context, list, mesh_parts, model_number, item->gem, *gem_position)) {
            entities.push_back(*effect);
        }
    }
    return entities;
}

// Each action is looked up from the closest match to the most general one. An action without a
// file at any step keeps its default handle, so users of the array must expect such entries.
std::array<MotionHandle, vosk_data::character_motion_action_count>
ModelLoader::load_character_action_motions(const engine::AssetServer& asset_server, const vgc::CharacterInfo& info,
                                           const vgc::Equipment& equipment) const {
    const auto* weapon_data = item_database->get_weapon_item(equipped_weapon_number(equipment));
    // An unarmed character, or a weapon without data, uses motion type 0, which is also the
    // fallback type below.
    const std::size_t weapon_type = weapon_data != nullptr ? weapon_data->motion_type : 0;
    const std::size_t gender = gender_column(info.gender);
    std::array<MotionHandle, vosk_data::character_motion_action_count> motions{};
    for (std::size_t a = 0; a < motions.size(); ++a) {
        const auto action = static_cast<vosk_data::CharacterMotionAction>(a);
        const auto find = [&](std::size_t type, std::size_t column) {
            return character_motion_database->get_character_action_motion(action, type, column);
        };
        const vosk_data::MotionFileData* file = find(weapon_type, gender);
        // For a female character with weapon type 5 the order is (5, 1), (5, 0), (0, 1), (0, 0),
        // and the first hit wins. A male character tries (5, 0) and then (0, 0); the gender checks
        // skip lookups that would only repeat.
        if (file == nullptr && gender != 0) {
            file = find(weapon_type, 0);
        }
        if (file == nullptr) {
            file = find(0, gender);
        }
        if (file == nullptr && gender != 0) {
            file = find(0, 0);
        }
        if (file != nullptr) {
            motions[a] = asset_server.load<ZmoAsset>(file->path.text());
        }
    }
    return motions;
}

void ModelLoader::update_character_equipment(ModelSpawnContext& context, engine::Entity model_entity,
                                             const vgc::CharacterInfo& info, const vgc::Equipment& equipment,
                                             CharacterModel& character_model, const DummyBoneOffset& dummy_bone_offset,
                                             const engine::SkinnedMesh& skinned_mesh) const {
    const auto weapon_slot = static_cast<std::size_t>(CharacterModelPart::Weapon);
    // Has to run before the loop, which overwrites the recorded weapon index; afterwards the old
    // and new numbers would be equal and the motions would stay those of the previous weapon.
    if (equipped_weapon_number(equipment) != character_model.model_parts[weapon_slot].first.id) {
        character_model.action_motions = load_character_action_motions(context.asset_server, info, equipment);
    }
    for (const CharacterModelPart part : all_parts) {
        auto& [recorded, entities] = character_model.model_parts[static_cast<std::size_t>(part)];
        // An empty slot becomes the default index, so it can be compared with the record like any
        // other.
        const CharacterModelPartIndex index =
            get_model_part_index(*item_database, info, equipment, part).value_or(CharacterModelPartIndex{});
        if (index == recorded) {
            continue;
        }
        // Despawning takes the children along. The list is cleared afterwards so that a later
        // update does not despawn the same entities again.
        for (const engine::Entity e : entities) {
            context.commands.entity(e).despawn_recursive();
        }
        entities.clear();
        // For face and hair, 0 is a model number like any other, while for the other parts it
        // means nothing is worn. Taking off back item 12 despawns its entities and records 0 in
        // the else branch, so the next update finds no difference.
        if (index.id != 0 || part == CharacterModelPart::Face || part == CharacterModelPart::Hair) {
            recorded = index;
            // The gender comes from the model, where it was recorded when the skeleton was chosen,
            // so new parts are taken from the lists that fit that skeleton.
            entities = spawn_character_model_part(context, character_model.gender, part, model_entity, index.id,
                                                  skinned_mesh, dummy_bone_offset, equipment);
        } else {
            recorded = CharacterModelPartIndex{0, index.gem, index.grade};
        }
    }
}

} // namespace vosk_client
