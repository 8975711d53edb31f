#pragma once

// Combat results that wait for the right animation frame. Each list starts with room for 32
// entries; that is not a limit. Plain values; held entities may have been despawned since.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"

namespace vosk_client {

inline constexpr std::size_t pending_list_initial_capacity = 32;

// Damage reported for this entity (the defender), shown on the attacker's hit frame.
struct PendingDamage {
    std::optional<engine::Entity> attacker{};
    vosk_game_zarn::Damage damage;
    float age = 0.0f; // seconds since queued
    std::optional<std::pair<vosk_data::SkillId, std::int32_t>> from_skill{};
    bool is_killed = false;
    bool is_immediate = false;
};
ENGINE_REFLECT(PendingDamage, attacker, damage, age, from_skill, is_killed, is_immediate)

// A skill effect reported for this entity, applied on its caster's effect frame or, unclaimed, by age.
struct PendingSkillEffect {
    std::optional<engine::Entity> caster{};
    float age = 0.0f; // seconds since queued
    std::int32_t caster_intelligence = 0;
    std::array<bool, 2> effect_success{}; // one per status effect of the skill
    vosk_data::SkillId skill_id;
};
ENGINE_REFLECT(PendingSkillEffect, caster, age, caster_intelligence, effect_success, skill_id)

struct PendingSkillTarget {
    engine::Entity target;
};
ENGINE_REFLECT(PendingSkillTarget, target)

template <class T>
struct PendingList {
    PendingList() { entries.reserve(pending_list_initial_capacity); }
    std::vector<T> entries;
};

struct PendingDamageList : PendingList<PendingDamage> {};
struct PendingSkillEffectList : PendingList<PendingSkillEffect> {};
struct PendingSkillTargetList : PendingList<PendingSkillTarget> {};
ENGINE_REFLECT(PendingDamageList, entries)
ENGINE_REFLECT(PendingSkillEffectList, entries)
ENGINE_REFLECT(PendingSkillTargetList, entries)

} // namespace vosk_client
