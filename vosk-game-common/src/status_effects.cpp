/*
 * Records active status effects and derives ability adjustments from them. The effect type's
 * numeric value indexes both active and expire_times, so the two must be written together, and a
 * type holds one effect at a time. Potions also fill an entry in the separate regen state under
 * the same index. The adjustments are computed from active alone: expiry times are not consulted,
 * so an effect counts until its slot is cleared.
 */
#include "vosk-game-common/src/status_effects.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_game_common {

using vosk_data::StatusEffectType;

namespace {

// The enumerator's value is used as it is, without a range check, so the arrays need an entry for
// each type passed in.
constexpr std::size_t index_of(StatusEffectType type) noexcept {
    return static_cast<std::size_t>(type);
}

} // namespace

bool StatusEffects::apply_status_effect(const vosk_data::StatusEffectData& status_effect, Instant expire_time,
                                        std::int32_t value) {
    const StatusEffectType type = status_effect.status_effect_type;
    switch (type) {
    case StatusEffectType::DecreaseLifeTime:
    case StatusEffectType::ClearGood:
    case StatusEffectType::ClearBad:
    case StatusEffectType::ClearAll:
    case StatusEffectType::ClearInvisible:
        vosk_core::logger("vosk_game_common::status_effects")
            .warn("Unimplemented apply_status_effect for type {}", type);
        return false;
    default:
        break;
    }
    // Replaces what the slot held: values are not added up, and an earlier effect's expiry is
    // overwritten even if it was later.
    active[index_of(type)] = ActiveStatusEffect{status_effect.id, value};
    expire_times[index_of(type)] = expire_time;
    return true;
}

bool StatusEffects::apply_potion(StatusEffectsRegen& regen, const vosk_data::StatusEffectData& status_effect,
                                 Instant expire_time, std::int32_t value, std::int32_t value_per_second) {
    const StatusEffectType type = status_effect.status_effect_type;
    // Other types are turned down before anything is written, so a false result leaves both the
    // effects and the regen untouched.
    if (type != StatusEffectType::IncreaseHp && type != StatusEffectType::IncreaseMp) {
        return false;
    }
    // The value stays 0 here because a potion's amounts go into the regen entry below.
    active[index_of(type)] = ActiveStatusEffect{status_effect.id, 0};
    expire_times[index_of(type)] = expire_time;
    // The entry is replaced whole with its first and last fields at zero, so nothing of a previous
    // potion's entry carries over.
    regen.regens[index_of(type)] = ActiveStatusEffectRegen{std::chrono::nanoseconds{0}, value, value_per_second, 0};
    return true;
}

bool StatusEffects::apply_summon_decrease_life_status_effect(const vosk_data::StatusEffectData& status_effect) {
    const std::size_t index = index_of(status_effect.status_effect_type);
    active[index] = ActiveStatusEffect{status_effect.id, 0};
    // The expiry is made here instead of being passed in: 10,000,000 seconds from now, about 115
    // days.
    expire_times[index] = std::chrono::steady_clock::now() + std::chrono::seconds(10'000'000);
    return true;
}

AbilityValuesAdjust ability_values_adjust(const StatusEffects& status_effects) noexcept {
    const auto value = [&](StatusEffectType type) -> std::int32_t {
        // An empty slot counts as 0, so callers need no test for absent effects.
        const auto& effect = status_effects.active[index_of(type)];
        return effect ? effect->value : 0;
    };
    const auto difference = [&](StatusEffectType increase, StatusEffectType decrease) {
        // Opposite effects have separate slots and can be active together: an increase of 30 and a
        // decrease of 50 give -20.
        return vosk_core::wrapping_sub(value(increase), value(decrease));
    };
    using T = StatusEffectType;
    // The damage rate is a percentage: 150 becomes 1.5, and without the effect the field is 0.0,
    // not 1.0. Damage rate, maximum health and maximum mana are taken from a single type, with no
    // decrease subtracted.
    return AbilityValuesAdjust{
        .additional_damage_multiplier = static_cast<float>(value(T::AdditionalDamageRate)) / 100.0f,
        .attack_speed = difference(T::IncreaseAttackSpeed, T::DecreaseAttackSpeed),
        .attack_power = difference(T::IncreaseAttackPower, T::DecreaseAttackPower),
        .avoid = difference(T::IncreaseAvoid, T::DecreaseAvoid),
        .critical = difference(T::IncreaseCritical, T::DecreaseCritical),
        .defence = difference(T::IncreaseDefence, T::DecreaseDefence),
        .hit = difference(T::IncreaseHit, T::DecreaseHit),
        .resistance = difference(T::IncreaseResistance, T::DecreaseResistance),
        .max_health = value(T::IncreaseMaxHp),
        .max_mana = value(T::IncreaseMaxMp),
        .run_speed = static_cast<float>(difference(T::IncreaseMoveSpeed, T::DecreaseMoveSpeed)),
    };
}

} // namespace vosk_game_common
