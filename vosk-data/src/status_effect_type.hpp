/*
 * Numbers the status effect kinds from 0 without gaps and keeps a name for each at the same
 * position. `enum_names` is chosen by its argument's type, so generic code can reach the table
 * from a value of the enumeration.
 */
#pragma once

// The kinds of status effect; a character keeps one active-effect slot per variant.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

// The values are implicit, so inserting an enumerator in the middle renumbers those after it and
// shifts whatever is indexed by them; the name list must change in step.
enum class StatusEffectType : std::uint8_t {
    IncreaseHp,
    IncreaseMp,
    Poisoned,
    IncreaseMaxHp,
    IncreaseMaxMp,
    IncreaseMoveSpeed,
    DecreaseMoveSpeed,
    IncreaseAttackSpeed,
    DecreaseAttackSpeed,
    IncreaseAttackPower,
    DecreaseAttackPower,
    IncreaseDefence,
    DecreaseDefence,
    IncreaseResistance,
    DecreaseResistance,
    IncreaseHit,
    DecreaseHit,
    IncreaseCritical,
    DecreaseCritical,
    IncreaseAvoid,
    DecreaseAvoid,
    Dumb,
    Sleep,
    Fainting,
    Disguise,
    Transparent,
    ShieldDamage,
    AdditionalDamageRate,
    DecreaseLifeTime,
    ClearGood,
    ClearBad,
    ClearAll,
    ClearInvisible,
    Taunt,
    Revive,
};
inline constexpr std::size_t status_effect_type_count = 35;
// Entry n names the enumerator of value n: `Poisoned` is 2, `Revive` is 34, the last of 35. A name
// too few would still compile and leave an empty last entry.
inline constexpr std::array<std::string_view, status_effect_type_count> status_effect_type_names = {
    "IncreaseHp",
    "IncreaseMp",
    "Poisoned",
    "IncreaseMaxHp",
    "IncreaseMaxMp",
    "IncreaseMoveSpeed",
    "DecreaseMoveSpeed",
    "IncreaseAttackSpeed",
    "DecreaseAttackSpeed",
    "IncreaseAttackPower",
    "DecreaseAttackPower",
    "IncreaseDefence",
    "DecreaseDefence",
    "IncreaseResistance",
    "DecreaseResistance",
    "IncreaseHit",
    "DecreaseHit",
    "IncreaseCritical",
    "DecreaseCritical",
    "IncreaseAvoid",
    "DecreaseAvoid",
    "Dumb",
    "Sleep",
    "Fainting",
    "Disguise",
    "Transparent",
    "ShieldDamage",
    "AdditionalDamageRate",
    "DecreaseLifeTime",
    "ClearGood",
    "ClearBad",
    "ClearAll",
    "ClearInvisible",
    "Taunt",
    "Revive"};
// The argument only selects the overload; its value is not read.
constexpr std::span<const std::string_view> enum_names(StatusEffectType) noexcept {
    return status_effect_type_names;
}

} // namespace vosk_data
