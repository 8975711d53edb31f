/*
 * Translates the flag bits of motion frames into effect, projectile and hit events. For each frame
 * event the system gathers the entity's command, equipment and data into a `FrameContext`, then
 * runs the weapon steps, the skill steps if a known skill is being cast, and the vehicle steps.
 * The steps test their flags independently, so one frame can send several events. Projectiles from
 * weapons and skills alike go through `fire`. No component is changed here; the sent events are
 * the whole result.
 */
#include "src/systems/combat/animation_effect_system.hpp"

#include "src/systems/combat/combat_item_roles.hpp"
#include "src/systems/commands/command_target.hpp"
#include "src/systems/effects/effect_requests.hpp"
#include "src/systems/effects/effect_row_files.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

using vosk_data::AnimationEventFlags;
using vosk_data::SkillType;
using vosk_data::VehiclePartIndex;
using vosk_game_common::Equipment;
using vosk_game_common::MoveMode;

// One frame event with everything its steps read.
struct FrameContext {
    engine::Entity entity;
    AnimationEventFlags flags;
    // Taken from the current command. Without it nothing is fired and no weapon hit is sent, while
    // skill hits fall back to `entity` itself.
    std::optional<engine::Entity> target;
    // Null when the entity lacks the component, as is `npc`; each step has to check before use.
    const Equipment* equipment;
    const vosk_game_common::Npc* npc;
    bool driving;
    const vosk_data::SkillData* skill; // the known skill being cast, if any
    // The context only borrows the game data and the event writers, so it must not outlive the
    // system call that builds it.
    const GameData& data;
    engine::EventOut<SpawnEffectEvent>& effects;
    engine::EventOut<SpawnProjectileEvent>& projectiles;
    engine::EventOut<HitEvent>& hits;

    [[nodiscard]] bool has(AnimationEventFlags flag) const noexcept { return flags.contains(flag); }
};

// The position of the row's move type; a row without one flies straight (after its target).
std::uint8_t projectile_move_type(std::optional<vosk_data::EffectBulletMoveType> type) {
    // The cast below passes the enumerator's number straight through as the projectile constant.
    // These checks stop the build if either side is renumbered, which would otherwise silently
    // change how projectiles fly.
    static_assert(static_cast<std::uint8_t>(vosk_data::EffectBulletMoveType::Straight) == projectile_move_straight &&
                  static_cast<std::uint8_t>(vosk_data::EffectBulletMoveType::Arc) == projectile_move_arc &&
                  static_cast<std::uint8_t>(vosk_data::EffectBulletMoveType::Immediate) == projectile_move_immediate);
    return type ? static_cast<std::uint8_t>(*type) : projectile_move_straight;
}

// Empty when the entity is no NPC, the NPC database is absent, the id is unknown or its data names
// no hit effect.
std::optional<vosk_data::EffectId> npc_hit_effect(const FrameContext& c) {
    const vosk_data::NpcData* npc =
        c.npc != nullptr && c.data.npc_database ? c.data.npc_database->get_npc(c.npc->id) : nullptr;
    return npc != nullptr ? npc->hit_effect_id.get() : std::nullopt;
}

// The weapon's hit row, else the NPC's.
std::optional<vosk_data::EffectId> weapon_or_npc_hit_effect(const FrameContext& c) {
    // An empty weapon slot is looked up as weapon number 0, so an unarmed entity may still get a
    // row here before the NPC's is tried.
    if (c.equipment != nullptr && c.data.item_database) {
        if (auto row = weapon_effects(*c.equipment, *c.data.item_database).hit_effect_id) {
            return row;
        }
    }
    return npc_hit_effect(c);
}

std::optional<vosk_data::EffectId> attack_hit_effect(const FrameContext& c) {
    // A driver's hit row comes from the vehicle's arms alone; if they have none, the result stays
    // empty and the weapon and NPC are not tried.
    if (c.driving) {
        if (c.equipment == nullptr || !c.data.item_database) {
            return std::nullopt;
        }
        return vehicle_part_effects(*c.equipment, VehiclePartIndex::Arms, *c.data.item_database).hit_effect_id;
    }
    return weapon_or_npc_hit_effect(c);
}

// Folds a missing id, a missing database and an unknown row into one null result, so callers need
// a single check.
const vosk_data::EffectData* effect_row(const FrameContext& c, std::optional<vosk_data::EffectId> id) {
    return id && c.data.effect_database ? c.data.effect_database->get_effect(*id) : nullptr;
}

// A projectile of the row `id` at the target, when the row exists and has a flying visual.
void fire(const FrameContext& c, std::optional<vosk_data::EffectId> id, std::optional<std::size_t> dummy_bone,
          std::optional<vosk_data::SkillId> skill, bool apply_damage) {
    const vosk_data::EffectData* row = effect_row(c, id);
    if (row == nullptr || !bullet_effect_file(*row) || !c.target) {
        return;
    }
    const std::uint8_t move_type = projectile_move_type(row->bullet_move_type);
    // The row's speed is divided by 100 on the way out: 250 is sent as 2.5.
    c.projectiles.send(SpawnProjectileEvent{c.entity, dummy_bone, ProjectileTarget{*c.target},
                                            row->bullet_speed / 100.0f, row->id, row->sound_id_16.get(), skill,
                                            apply_damage, move_type});
}

void weapon_steps(const FrameContext& c) {
    // Hit and bullet are separate flags: the first sends a hit at once, the second launches a
    // projectile that is told to apply damage. A frame carrying both does both.
    if (c.has(AnimationEventFlags::EFFECT_WEAPON_ATTACK_HIT) && c.target) {
        c.hits.send(HitEvent{c.entity, *c.target, attack_hit_effect(c), std::nullopt, std::nullopt, true, false});
    }
    if (!c.has(AnimationEventFlags::EFFECT_WEAPON_FIRE_BULLET) || !c.target || c.equipment == nullptr ||
        !c.data.item_database) {
        return;
    }
    if (c.driving) {
        fire(c, vehicle_part_effects(*c.equipment, VehiclePartIndex::Arms, *c.data.item_database).bullet_effect_id,
             vehicle_arms_dummy_bone, std::nullopt, true);
    } else {
        // On foot no dummy bone is given, and the row may come from the equipped ammunition
        // instead of the weapon.
        fire(c, weapon_bullet_effect_id(*c.equipment, *c.data.item_database), std::nullopt, std::nullopt, true);
    }
}

// For skill fields whose `EffectId` is used directly as an effect file number, without a lookup in
// the effect table. `bullet_effect_id` is different: it names a table row and goes through
// `effect_row`.
SpawnEffectData skill_file(vosk_data::EffectId id) {
    return effect_file(vosk_data::EffectFileId(id.get()));
}

// The skill's type decides what the action flag means: a projectile with damage, a projectile
// without, effects on the caster, or nothing.
void skill_action(const FrameContext& c, const vosk_data::SkillData& skill) {
    switch (skill.skill_type) {
    case SkillType::FireBullet:
        fire(c, skill.bullet_effect_id.get(), std::nullopt, skill.id, true);
        return;
    case SkillType::TargetBoundDuration:
    case SkillType::TargetBound:
    case SkillType::TargetStateDuration:
    case SkillType::Resurrection:
        // Same projectile as above but with `apply_damage` false, so it carries the skill to the
        // target without asking for damage.
        fire(c, skill.bullet_effect_id.get(), std::nullopt, skill.id, false);
        return;
    case SkillType::SelfBoundDuration:
    case SkillType::SelfBound:
    case SkillType::SelfStateDuration:
    case SkillType::SelfDamage:
        // Self skills have nowhere to fly to, so the row's bullet file is shown on the caster, in
        // addition to the skill's own hit file below.
        if (const vosk_data::EffectData* row = effect_row(c, skill.bullet_effect_id.get())) {
            if (const auto file = bullet_effect_file(*row)) {
                c.effects.send(effect_on(c.entity, effect_file(*file)));
            }
        }
        if (skill.hit_effect_id) {
            c.effects.send(effect_on(c.entity, skill_file(*skill.hit_effect_id), skill.hit_effect_dummy_bone_id));
        }
        return;
    // Listed so that these types, which show nothing on this flag, do not reach the warning below.
    case SkillType::BasicAction:
    case SkillType::CreateWindow:
    case SkillType::Immediate:
        return;
    default:
        vosk_core::logger("animation").warn("Unimplemented EFFECT_SKILL_ACTION for skill type {}", skill.skill_type);
        return;
    }
}

void skill_steps(const FrameContext& c, const vosk_data::SkillData& skill) {
    const bool fire_bullet = c.has(AnimationEventFlags::EFFECT_SKILL_FIRE_BULLET);
    // Both flags launch the same projectile and differ only in damage. A frame with both set still
    // fires once, with damage.
    if ((fire_bullet || c.has(AnimationEventFlags::EFFECT_SKILL_FIRE_DUMMY_BULLET)) && c.target) {
        fire(c, skill.bullet_effect_id.get(), std::nullopt, skill.id, fire_bullet);
    }
    if (c.has(AnimationEventFlags::EFFECT_SKILL_ACTION)) {
        skill_action(c, skill);
    }
    if (c.has(AnimationEventFlags::EFFECT_SKILL_HIT)) {
        // A skill hit without a target lands on the caster.
        const engine::Entity defender = c.target.value_or(c.entity);
        const bool own_file = skill.hit_effect_id.has_value();
        // The hit names its visual in one of two ways: a skill with its own hit file sends its
        // skill id and no row, any other skill sends the weapon's or NPC's row and no skill id.
        c.hits.send(HitEvent{c.entity, defender, own_file ? std::nullopt : weapon_or_npc_hit_effect(c),
                             own_file ? std::optional(skill.id) : std::nullopt, skill.hit_sound_id.get(), true, false});
    }
    // Position pairs each flag with the skill's entry of the same index, so the order of this
    // array matters. These flags show an effect only and send no `HitEvent`.
    const AnimationEventFlags dummy_hits[2] = {AnimationEventFlags::EFFECT_SKILL_DUMMY_HIT_0,
                                               AnimationEventFlags::EFFECT_SKILL_DUMMY_HIT_1};
    for (std::size_t i = 0; i < 2; ++i) {
        if (c.has(dummy_hits[i]) && skill.hit_dummy_effect_ids[i]) {
            c.effects.send(effect_on(c.target.value_or(c.entity), skill_file(*skill.hit_dummy_effect_ids[i])));
        }
    }
    // Paired by index like the array above, but casting effects appear on the caster even when
    // there is a target.
    const AnimationEventFlags castings[4] = {
        AnimationEventFlags::EFFECT_SKILL_CASTING_0, AnimationEventFlags::EFFECT_SKILL_CASTING_1,
        AnimationEventFlags::EFFECT_SKILL_CASTING_2, AnimationEventFlags::EFFECT_SKILL_CASTING_3};
    for (std::size_t i = 0; i < 4; ++i) {
        if (c.has(castings[i]) && skill.casting_effects[i]) {
            const auto& casting = *skill.casting_effects[i];
            c.effects.send(effect_on(c.entity, skill_file(casting.effect_id), casting.effect_dummy_bone_id));
        }
    }
}

void vehicle_move_steps(const FrameContext& c) {
    if (c.equipment == nullptr || !c.data.item_database) {
        return;
    }
    // The move mode is not consulted: an equipped leg part with a move file and the frame's flags
    // are enough.
    const auto move_file =
        vehicle_part_effects(*c.equipment, VehiclePartIndex::Leg, *c.data.item_database).move_effect_file;
    if (!move_file) {
        return;
    }
    if (c.has(AnimationEventFlags::EFFECT_MOVE_VEHCILE_DUMMY1)) {
        c.effects.send(effect_on(c.entity, effect_file(*move_file), 1));
    }
    if (c.has(AnimationEventFlags::EFFECT_MOVE_VEHCILE_DUMMY2)) {
        c.effects.send(effect_on(c.entity, effect_file(*move_file), 2));
    }
}

} // namespace

void animation_effect_system(engine::EventIn<AnimationFrameEvent> frames, engine::EventOut<SpawnEffectEvent> effects,
                             engine::EventOut<SpawnProjectileEvent> projectiles, engine::EventOut<HitEvent> hits,
                             engine::MaybeRead<GameData> game_data, AnimationEffectQuery entities) {
    if (!game_data) {
        return;
    }
    for (const AnimationFrameEvent& frame : frames.read()) {
        // The entity may have been despawned since the frame event was sent, or may have no
        // `Command`; either way the event is dropped.
        auto found = entities.get(frame.entity);
        if (!found) {
            continue;
        }
        const auto& [command, move_mode, equipment, npc, player] = *found;
        if (player != nullptr) {
            vosk_core::logger("animation").debug("Player animation event flags: {:#x}", frame.flags.bits());
        }
        // An entity without a `MoveMode` counts as on foot.
        const FrameContext c{frame.entity,
                             frame.flags,
                             command_target(command),
                             equipment,
                             npc,
                             move_mode != nullptr && *move_mode == MoveMode::Drive,
                             casting_skill(command, *game_data),
                             *game_data,
                             effects,
                             projectiles,
                             hits};
        weapon_steps(c);
        if (c.skill != nullptr) {
            skill_steps(c, *c.skill);
        }
        vehicle_move_steps(c);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::animation_effect_system)
