/*
 * Each animation frame event is joined with the components of its entity and of its command's
 * target into one SoundFrame, and the event's flags then choose which sounds are played from it.
 * The ground for footsteps is looked up once per run, while weapon, vehicle and skill sounds go
 * through the item, NPC, effect and skill records for each event. The lookup helpers return an
 * optional id that SoundFrame::play turns into a spawned sound or into nothing, so callers pass
 * results on unchecked. A frame only borrows its references and pointers, so it must not outlive
 * its pass of the event loop.
 */
#include "src/systems/sounds/animation_sound_system.hpp"

#include "src/systems/combat/combat_item_roles.hpp"
#include "src/systems/commands/command_target.hpp"
#include "src/systems/sounds/item_sound_roles.hpp"

namespace vosk_client {

namespace {

using vosk_data::AnimationEventFlags;
using vosk_data::SoundId;
using vosk_data::VehiclePartIndex;
using vosk_game_common::Equipment;

// What the steps need of the command's target, copied or borrowed for one event. A null `npc`
// makes attack_hit_sound treat the target as a character.
struct Target {
    engine::Vec3 position;
    const vosk_game_common::Npc* npc;
    bool is_player;
};

// One frame event with everything its steps read.
struct SoundFrame {
    AnimationEventFlags flags;
    const Command& command;
    // Makes hit and bullet sounds come from the vehicle's arms part instead of the hand weapon.
    bool driving;
    engine::Vec3 position;
    const engine::SkinnedMesh& skinned_mesh;
    // Index into the mesh's joints from which vehicle_leg_noise counts to reach the dummy bones.
    std::size_t dummy_bone_offset;
    const Equipment* equipment;
    const vosk_game_common::Npc* npc;
    bool is_player;
    // Empty when the command has no target or the target entity does not match the target query;
    // then hit, shot and skill sounds are all skipped.
    std::optional<Target> target;
    const GameData& data;
    const SoundSpawner& spawner;

    [[nodiscard]] bool has(AnimationEventFlags flag) const noexcept { return flags.contains(flag); }
    [[nodiscard]] SoundCategory footstep_category() const noexcept {
        return is_player ? SoundCategory::PlayerFootstep : SoundCategory::OtherFootstep;
    }
    // A fight is the player's when the player is on either side: a monster striking the player
    // gives PlayerCombat, two other entities fighting give OtherCombat.
    [[nodiscard]] SoundCategory combat_category() const noexcept {
        return is_player || (target && target->is_player) ? SoundCategory::PlayerCombat : SoundCategory::OtherCombat;
    }
    void play(std::optional<SoundId> id, SoundCategory category, engine::Vec3 at) const {
        if (const vosk_data::SoundData* sound = defined_sound(data, id)) {
            spawner.play_at(*sound, category, at);
        }
    }
    // Null as soon as one link is missing: equipment, item database, a part in the slot, or a
    // record for its number.
    [[nodiscard]] const vosk_data::VehicleItemData* vehicle_part(VehiclePartIndex part) const {
        if (equipment == nullptr || !data.item_database) {
            return nullptr;
        }
        const auto& item = equipment->equipped_vehicle[static_cast<std::size_t>(part)];
        return item ? data.item_database->get_vehicle_item(item->item.item_number) : nullptr;
    }
    // The equipped weapon's record; that of weapon 0 (the bare hand) without equipment or weapon.
    [[nodiscard]] const vosk_data::WeaponItemData* weapon_or_bare_hand() const {
        if (!data.item_database) {
            return nullptr;
        }
        // Mixing an optional with nullopt makes the conditional yield a temporary copy; the const
        // reference keeps it alive until the function returns.
        const auto& weapon =
            equipment != nullptr
                ? equipment->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)]
                : std::nullopt;
        return data.item_database->get_weapon_item(weapon ? weapon->item.item_number : 0);
    }
};

struct ZoneGround {
    const ZoneLoaderAsset& zone;
    std::uint32_t footstep_column;
};

// An empty result means that the zone's asset cannot be reached, which footstep answers with the
// default sound. A zone without a list entry or footstep type still counts as ground and uses
// column 0.
std::optional<ZoneGround> zone_ground(const GameData& data, const CurrentZone* current_zone,
                                      const engine::Assets<ZoneLoaderAsset>& zones) {
    const ZoneLoaderAsset* zone = current_zone != nullptr ? zones.get(current_zone->handle) : nullptr;
    if (zone == nullptr) {
        return std::nullopt;
    }
    const vosk_data::ZoneListEntry* entry = data.zone_list ? data.zone_list->get_zone(current_zone->id) : nullptr;
    return ZoneGround{*zone, entry != nullptr ? entry->footstep_type.value_or(0) : 0};
}

void footstep(const SoundFrame& f, const std::optional<ZoneGround>& ground) {
    const std::optional<SoundId> fallback = SoundId(default_footstep_sound_id);
    if (!ground || !f.data.sound_database) {
        f.play(fallback, f.footstep_category(), f.position);
        return;
    }
    // Game centimetres, y pointing the other way.
    const float x = f.position.x * 100.0f;
    const float y = -f.position.z * 100.0f;
    // Feet up to 5 cm above the terrain still count as on it. With terrain at 9.97 m, feet at
    // 10.00 give 9.95 and take the tile's sound, while feet at 12.00 give 11.95 and take the
    // default.
    if (f.position.y - 0.05f > ground->zone.get_terrain_height(x, y) / 100.0f) {
        f.play(fallback, f.footstep_category(), f.position); // on a building or a bridge
        return;
    }
    // A tile without a defined sound stays silent here; the default is not used in its place.
    f.play(footstep_sound_on_tile(*f.data.sound_database, ground->zone.get_tile_index(x, y), ground->footstep_column),
           f.footstep_category(), f.position);
}

// Each of the two dummies has its own flag, so one frame can sound at neither, one or both. Both
// use the leg part's move sound.
void vehicle_leg_noise(const SoundFrame& f, engine::Query<engine::Data<const engine::GlobalTransform&>>& transforms) {
    const vosk_data::VehicleItemData* leg = f.vehicle_part(VehiclePartIndex::Leg);
    if (leg == nullptr) {
        return;
    }
    const std::optional<SoundId> move = vehicle_part_sounds(*leg).move;
    const AnimationEventFlags dummies[2] = {AnimationEventFlags::SOUND_MOVE_VEHICLE_DUMMY1,
                                            AnimationEventFlags::SOUND_MOVE_VEHICLE_DUMMY2};
    for (std::size_t i = 0; i < 2; ++i) {
        // The first dummy lies one past the offset: with offset 40 the two flags use joints 41 and
        // 42. The bound check below keeps a skeleton with fewer joints from being read past its
        // end.
        const std::size_t joint = f.dummy_bone_offset + i + 1;
        if (!f.has(dummies[i]) || joint >= f.skinned_mesh.joints.size()) {
            continue;
        }
        // The sound is placed at the joint's own world position, not at the entity's; a joint
        // without a global transform is skipped.
        if (auto at = transforms.get(f.skinned_mesh.joints[joint])) {
            f.play(move, f.footstep_category(), at->get().translation());
        }
    }
}

// Tries the equipped weapon, then the NPC's own record, then the bare hand. The first record found
// decides: a weapon whose attack_start is empty makes the swing silent and does not fall through
// to the next source.
std::optional<SoundId> attack_start_sound(const SoundFrame& f) {
    if (f.equipment != nullptr && f.data.item_database) {
        const auto& weapon = f.equipment->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
        if (const auto* record = weapon ? f.data.item_database->get_weapon_item(weapon->item.item_number) : nullptr) {
            return weapon_sounds(*record).attack_start;
        }
    }
    if (f.npc != nullptr && f.data.npc_database) {
        if (const vosk_data::NpcData* npc = f.data.npc_database->get_npc(f.npc->id)) {
            return npc_attack_sound(*npc);
        }
    }
    const auto* bare_hand = f.data.item_database ? f.data.item_database->get_weapon_item(0) : nullptr;
    return bare_hand != nullptr ? weapon_sounds(*bare_hand).attack_start : std::nullopt;
}

// Looks up a grid whose row comes from the attacker's weapon and whose column comes from the
// target. A weapon of hit type 3 reads (3, 1) against a character and (3, 2) against an NPC of
// material 2. A driver skips the grid and uses the hit sound of the arms part.
std::optional<SoundId> attack_hit_sound(const SoundFrame& f, const Target& target) {
    if (f.driving) {
        const vosk_data::VehicleItemData* arms = f.vehicle_part(VehiclePartIndex::Arms);
        return arms != nullptr ? vehicle_part_sounds(*arms).hit : std::nullopt;
    }
    if (!f.data.sound_database) {
        return std::nullopt;
    }
    std::size_t column = 1; // a character
    if (target.npc != nullptr) {
        const vosk_data::NpcData* npc = f.data.npc_database ? f.data.npc_database->get_npc(target.npc->id) : nullptr;
        // An NPC without a record falls back to column 0, not to the character column.
        column = npc != nullptr ? npc->hit_material_type : 0;
    }
    const vosk_data::WeaponItemData* weapon = f.weapon_or_bare_hand();
    const std::size_t row = weapon != nullptr ? weapon_sounds(*weapon).hit_sound_type : 0;
    return f.data.sound_database->get_hit_sound(row, column);
}

std::optional<SoundId> fire_sound_of(const SoundFrame& f, std::optional<vosk_data::EffectId> effect_id) {
    const vosk_data::EffectData* effect =
        effect_id && f.data.effect_database ? f.data.effect_database->get_effect(*effect_id) : nullptr;
    return effect != nullptr ? effect_fire_sound(*effect) : std::nullopt;
}

// For a driver the arms part's bullet effect decides. On foot the weapon's own fire sound comes
// first, then the effect of the loaded ammunition, then the weapon's bullet effect.
std::optional<SoundId> fire_bullet_sound(const SoundFrame& f) {
    if (f.driving) {
        const vosk_data::VehicleItemData* arms = f.vehicle_part(VehiclePartIndex::Arms);
        return arms != nullptr ? fire_sound_of(f, vehicle_part_sounds(*arms).bullet_effect) : std::nullopt;
    }
    // Without equipment there is no shot, not even a bare-handed one. A weapon found here also
    // proves that the equipment and the item database exist, which the ammunition lookup below
    // relies on.
    const vosk_data::WeaponItemData* weapon = f.equipment != nullptr ? f.weapon_or_bare_hand() : nullptr;
    if (weapon == nullptr) {
        return std::nullopt;
    }
    const WeaponSounds sounds = weapon_sounds(*weapon);
    if (sounds.attack_fire) {
        return sounds.attack_fire;
    }
    // Otherwise the shot sounds like the ammunition the weapon draws; without ammunition, nothing.
    const auto slot = ammo_slot_of(weapon->item_data.class_);
    if (!slot) {
        return std::nullopt;
    }
    const auto& ammo = f.equipment->equipped_ammo[static_cast<std::size_t>(*slot)];
    // The item type is checked first because the number alone would be looked up among the
    // materials, whatever kind of item it belongs to.
    const vosk_data::MaterialItemData* record = ammo && ammo->item.item_type == vosk_data::ItemType::Material
                                                    ? f.data.item_database->get_material_item(ammo->item.item_number)
                                                    : nullptr;
    if (record == nullptr) {
        return std::nullopt;
    }
    const std::optional<vosk_data::EffectId> bullet = ammo_bullet_effect(*record);
    // The weapon's bullet effect steps in only when the ammunition record names none; a chosen
    // effect without a fire sound gives silence.
    return fire_sound_of(f, bullet ? bullet : sounds.bullet_effect);
}

// The order of the checks matters: a swing needs no target, weapon hits and shots need one, and
// skill sounds need a skill being cast as well. Firing sounds are placed at the attacker, hit
// sounds at the target.
void weapon_and_skill_sounds(const SoundFrame& f) {
    if (f.has(AnimationEventFlags::SOUND_WEAPON_ATTACK_START)) {
        f.play(attack_start_sound(f), f.combat_category(), f.position);
    }
    if (!f.target) {
        return;
    }
    const Target& target = *f.target;
    if (f.has(AnimationEventFlags::SOUND_WEAPON_ATTACK_HIT)) {
        f.play(attack_hit_sound(f, target), f.combat_category(), target.position);
    }
    if (f.has(AnimationEventFlags::SOUND_WEAPON_FIRE_BULLET)) {
        f.play(fire_bullet_sound(f), f.combat_category(), f.position);
    }
    const vosk_data::SkillData* skill = casting_skill(f.command, f.data);
    if (skill == nullptr) {
        return;
    }
    if (f.has(AnimationEventFlags::SOUND_SKILL_FIRE_BULLET)) {
        f.play(skill->bullet_fire_sound_id.get(), f.combat_category(), f.position);
    }
    if (f.has(AnimationEventFlags::SOUND_SKILL_HIT)) {
        f.play(skill->hit_sound_id.get(), f.combat_category(), target.position);
    }
    if (f.has(AnimationEventFlags::SOUND_SKILL_DUMMY_HIT_0)) {
        f.play(skill->hit_dummy_sound_ids[0].get(), f.combat_category(), target.position);
    }
    if (f.has(AnimationEventFlags::SOUND_SKILL_DUMMY_HIT_1)) {
        f.play(skill->hit_dummy_sound_ids[1].get(), f.combat_category(), target.position);
    }
}

} // namespace

// The grid may name an id that has no row in the sound list, so the id is looked up a second time
// before it is returned.
std::optional<SoundId> footstep_sound_on_tile(const vosk_data::SoundDatabase& sounds, std::uint32_t tile,
                                              std::uint32_t column) {
    const std::optional<SoundId> id = sounds.get_step_sound(tile, column);
    return id && sounds.get_sound(*id) != nullptr ? id : std::nullopt;
}

void animation_sound_system(engine::Commands commands, engine::EventIn<AnimationFrameEvent> frames,
                            EntitySoundResources resources, engine::MaybeRead<CurrentZone> current_zone,
                            engine::Read<engine::Assets<ZoneLoaderAsset>> zones, AnimationSoundEventQuery entities,
                            AnimationSoundTargetQuery targets,
                            engine::Query<engine::Data<const engine::GlobalTransform&>> transforms) {
    // Must come before the game data is dereferenced and the spawner is built, as both need the
    // resources to be present.
    if (!resources.ready()) {
        return;
    }
    const GameData& data = *resources.game_data;
    const SoundSpawner spawner = resources.spawner(commands);
    const std::optional<ZoneGround> ground = zone_ground(data, current_zone ? &*current_zone : nullptr, *zones);
    for (const AnimationFrameEvent& frame : frames.read()) {
        // The entity may be gone or lack a required component by the time its event is read; the
        // event is then dropped.
        auto found = entities.get(frame.entity);
        if (!found) {
            continue;
        }
        const auto& [command, move_mode, transform, skinned_mesh, dummy_bones, equipment, npc, player] = *found;
        std::optional<Target> target;
        if (const auto target_entity = command_target(command)) {
            if (auto t = targets.get(*target_entity)) {
                const auto& [target_transform, target_npc, target_player] = *t;
                target = Target{target_transform.translation(), target_npc, target_player != nullptr};
            }
        }
        // The values are matched to the fields of SoundFrame by position, so a field added or
        // moved there needs the same change here.
        const SoundFrame f{frame.flags,
                           command,
                           move_mode != nullptr && *move_mode == vosk_game_common::MoveMode::Drive,
                           transform.translation(),
                           skinned_mesh,
                           dummy_bones.index,
                           equipment,
                           npc,
                           player != nullptr,
                           target,
                           data,
                           spawner};
        if (f.has(AnimationEventFlags::SOUND_FOOTSTEP)) {
            footstep(f, ground);
        }
        // Called for each event without a flag test, since both functions check their own flags.
        vehicle_leg_noise(f, transforms);
        weapon_and_skill_sounds(f);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::animation_sound_system)
