/*
 * Applies the skill effects parked on targets, in two passes over the same pending lists. The
 * first follows animation frames: a flagged frame takes the caster's target list, and that
 * caster's entries on those targets are removed, announced by a HitEvent and applied. The second
 * ages what is left and applies, without a HitEvent, the entries that are due. Both passes end in
 * apply_landed, which changes status effects, health and mana through a Target. An entry leaves
 * its list before it is applied, so it lands at most once.
 */
#include "src/systems/combat/pending_skill_effect_system.hpp"

#include <algorithm>

#include "src/bundles/ability_values.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

using vosk_data::AbilityType;
using vosk_game_common::AbilityValues;
using vosk_game_common::HealthPoints;
using vosk_game_common::ManaPoints;
using vosk_game_common::MoveSpeed;

// Borrowed references to one target's components, so it must not outlive the query result or
// callback arguments it is built from. Mana is optional in the query, hence mp is tested before
// use.
struct Target {
    engine::Tracked<HealthPoints>& hp;
    engine::Tracked<ManaPoints>& mp;
    const MoveSpeed& speed;
    const AbilityValues& values;
    engine::Tracked<vosk_game_common::StatusEffects>& status_effects;
};

// Passes only what a Target holds and null for the rest; an ability type that yields no value from
// these counts as 0.
std::int32_t current_value(AbilityType type, const Target& t) {
    const ManaPoints* mp = t.mp ? &t.mp.get() : nullptr;
    return ability_values_get_value(type, t.values, nullptr, nullptr, &t.hp.get(), nullptr, nullptr, mp, &t.speed,
                                    nullptr, nullptr, nullptr, nullptr, nullptr)
        .value_or(0);
}

// Puts the status effect of slot `i` on the target. Nothing happens when the slot is empty, the
// database is absent or the id has no row.
void apply_status_effect(const vosk_data::SkillData& skill, std::size_t i, const PendingSkillEffect& entry,
                         const GameData& data, engine::Clock::time_point now, Target& t) {
    const vosk_data::StatusEffectData* status_effect =
        skill.status_effects[i] && data.status_effect_database
            ? data.status_effect_database->get_status_effect(*skill.status_effects[i])
            : nullptr;
    if (status_effect == nullptr) {
        return;
    }
    std::int32_t value = 0;
    // The damage rate takes its value from the skill row. Other types use the add ability of the
    // same slot with the intelligence stored in the entry, so the caster need not exist any more.
    // With neither, the value stays 0.
    if (status_effect->status_effect_type == vosk_data::StatusEffectType::AdditionalDamageRate) {
        value = vosk_core::saturating_cast<std::int32_t>(static_cast<double>(skill.column_9_value));
    } else if (const auto& add = skill.add_ability[i]; add && data.ability_value_calculator) {
        value = data.ability_value_calculator->calculate_skill_adjust_value(*add, entry.caster_intelligence,
                                                                            current_value(add->ability_type, t));
    }
    // The duration counts from the release, not from the parking: a ten-second effect that waited
    // three seconds still runs for ten.
    const auto expiry = now + std::chrono::duration_cast<engine::Clock::duration>(skill.status_effect_duration);
    t.status_effects->apply_status_effect(*status_effect, expiry, value);
}

// Health and mana that a skill changes stay within [0, maximum]: a draining skill takes them to 0 at
// the lowest.
std::int32_t within_zero_and(std::int32_t maximum, std::int32_t value) {
    // Taking the minimum first makes a negative maximum give 0, where std::clamp would be
    // undefined. With a maximum of 100, 130 becomes 100 and -20 becomes 0.
    return std::max(0, std::min(maximum, value));
}

void apply_add_ability(const vosk_data::SkillAddAbility& add, const PendingSkillEffect& entry, const GameData& data,
                       Target& t) {
    switch (add.ability_type) {
    case AbilityType::Health: {
        if (!data.ability_value_calculator) {
            return;
        }
        // Health goes through the calculator, which is given the present health; mana below adds
        // the row's value as it stands.
        const std::int32_t gain =
            data.ability_value_calculator->calculate_skill_adjust_value(add, entry.caster_intelligence, t.hp.get().hp);
        const std::int32_t max_hp = vosk_core::saturating_add(t.values.max_health, t.values.adjust.max_health);
        // The saturating sum stops at the integer limit instead of overflowing before the clamp.
        // Health 90 with a gain of 30 and a maximum of 100 ends at 100.
        t.hp->hp = within_zero_and(max_hp, vosk_core::saturating_add(t.hp.get().hp, gain));
        return;
    }
    case AbilityType::Mana:
        if (t.mp) {
            const std::int32_t max_mp = vosk_core::saturating_add(t.values.max_mana, t.values.adjust.max_mana);
            t.mp->mp = within_zero_and(max_mp, vosk_core::saturating_add(t.mp.get().mp, add.value));
        }
        return;
    case AbilityType::Money:
    case AbilityType::Stamina:
        vosk_core::logger("vosk_offline_client::systems::pending_skill_effect_system")
            .warn("Unimplemented skill status effect add ability_type {}, value {}", add.ability_type, add.value);
        return;
    default:
        return;
    }
}

// What the server said landed on the target: the skill's status effects and its health or mana change.
void apply_landed(const vosk_data::SkillData& skill, const PendingSkillEffect& entry, const GameData& data,
                  engine::Clock::time_point now, Target& t) {
    // One index ties together the success flag, status effect and add ability of a slot, so a
    // failed slot skips both of its parts.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!entry.effect_success[i]) {
            continue;
        }
        // The status effect goes first because its value may depend on the current health or mana,
        // which the add ability of this slot then changes. Slot 1 sees what slot 0 changed.
        apply_status_effect(skill, i, entry, data, now, t);
        if (skill.add_ability[i]) {
            apply_add_ability(*skill.add_ability[i], entry, data, t);
        }
    }
}

// Null stands for a missing database as well as an unknown skill id; callers treat both alike.
const vosk_data::SkillData* skill_of(const PendingSkillEffect& entry, const GameData& data) {
    return data.skill_database ? data.skill_database->get_skill(entry.skill_id) : nullptr;
}

// The caller has already erased the entry, so one without a skill row is dropped here with neither
// hit nor change.
void apply_entry(engine::Entity caster, engine::Entity target_entity, const PendingSkillEffect& entry,
                 const GameData& data, engine::Clock::time_point now, Target& t, engine::EventOut<HitEvent>& hits) {
    const vosk_data::SkillData* skill = skill_of(entry, data);
    if (skill == nullptr) {
        return;
    }
    hits.send(HitEvent{caster, target_entity, std::nullopt, entry.skill_id, std::nullopt, true, true});
    apply_landed(*skill, entry, data, now, t);
}

// An effect whose caster's frame will not come lands as unclaimed damage is released: at once when
// the caster is unknown or dead, otherwise after five seconds. It lands without a hit, so it shows no
// hit effect and leaves the skill's damage to its own release. This runs after the frames, so an
// effect that a frame claimed this frame is not applied twice.
void release_unclaimed(float dt, const GameData* data, engine::Clock::time_point now, SkillEffectTargetQuery& targets,
                       engine::Query<engine::Data<engine::Entity>, engine::With<Dead>>& dead) {
    targets.for_each([&](engine::Tracked<HealthPoints> hp, engine::Tracked<ManaPoints> mp, const MoveSpeed& speed,
                         const AbilityValues& values, engine::Tracked<vosk_game_common::StatusEffects> status_effects,
                         engine::Tracked<PendingSkillEffectList> pending) {
        if (pending.get().entries.empty()) {
            return;
        }
        Target t{hp, mp, speed, values, status_effects};
        auto& entries = pending->entries;
        for (auto it = entries.begin(); it != entries.end();) {
            it->age += dt;
            // The test for a missing caster must precede the dereference. A despawned caster no
            // longer matches the `dead` query, so its entries wait for the age limit.
            const bool release = it->age > pending_skill_effect_max_age || !it->caster || dead.contains(*it->caster);
            if (!release) {
                ++it;
                continue;
            }
            // Copied because the erase destroys the element; the iterator it returns is the next
            // entry, so the loop does not advance again.
            const PendingSkillEffect entry = *it;
            it = entries.erase(it);
            // Without game data or a skill row the entry is still gone from the list, so it is not
            // retried.
            if (const vosk_data::SkillData* skill = data != nullptr ? skill_of(entry, *data) : nullptr) {
                apply_landed(*skill, entry, *data, now, t);
            }
        }
    });
}

} // namespace

void pending_skill_effect_system(engine::EventIn<AnimationFrameEvent> frames, engine::EventOut<HitEvent> hits,
                                 engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                                 engine::Query<engine::Data<PendingSkillTargetList&>> casters,
                                 SkillEffectTargetQuery targets,
                                 engine::Query<engine::Data<engine::Entity>, engine::With<Dead>> dead) {
    for (const AnimationFrameEvent& frame : frames.read()) {
        if (!frame.flags.contains(vosk_data::AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT)) {
            continue;
        }
        auto caster = casters.get(frame.entity);
        if (!caster) {
            continue;
        }
        // Emptying the list as it is taken keeps a later flagged frame from working through the
        // same targets again.
        std::vector<PendingSkillTarget> skill_targets = std::exchange((*caster)->entries, {});
        for (const PendingSkillTarget& skill_target : skill_targets) {
            auto target = targets.get(skill_target.target);
            // A target skipped here keeps its parked entries, and release_unclaimed deals with
            // them later if the target still matches the query.
            if (!target || !game_data) {
                continue;
            }
            auto& [hp, mp, speed, values, status_effects, pending] = *target;
            if (pending.get().entries.empty()) {
                continue;
            }
            Target t{hp, mp, speed, values, status_effects};
            auto& entries = pending->entries;
            for (auto it = entries.begin(); it != entries.end();) {
                // Entries of other casters stay for their own frames. An entry without a caster
                // compares unequal too and is left to release_unclaimed.
                if (it->caster != frame.entity) {
                    ++it;
                    continue;
                }
                const PendingSkillEffect entry = *it;
                it = entries.erase(it);
                apply_entry(frame.entity, skill_target.target, entry, *game_data, time->frame_instant(), t, hits);
            }
        }
    }
    release_unclaimed(time->delta(), game_data ? &*game_data : nullptr, time->frame_instant(), targets, dead);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::pending_skill_effect_system)
