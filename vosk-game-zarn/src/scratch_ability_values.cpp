/*
 * Sums ability values by type into two kinds of running total. Equipment totals sit in one array
 * reached through a computed index, while passive skill totals are named fields reached through a
 * pointer to member. Each add method first maps the type, logs and returns if there is no place
 * for it, and otherwise adds with wrapping. The mapping for equipment rests on the numeric order
 * of AbilityType, so a change to that enum has to be checked against it.
 */
#include "vosk-game-zarn/src/scratch_ability_values.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data/src/enum_names.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn::rules {

namespace {

constexpr std::string_view log_target = "vosk_game_zarn::data::ability_values";

using vosk_data::AbilityType;

// The index of an equipment total, or -1.
constexpr int equipment_index(AbilityType type) noexcept {
    // Types up to Money use their own number as the index, and Race to VehicleHealth follow from
    // slot 39. The result must stay below the size of totals, so a type added to either range
    // means adjusting the 39 and the array together.
    const auto n = static_cast<int>(type);
    if (n <= static_cast<int>(AbilityType::Money)) {
        return n;
    }
    if (n >= static_cast<int>(AbilityType::Race) && n <= static_cast<int>(AbilityType::VehicleHealth)) {
        return n - static_cast<int>(AbilityType::Race) + 39;
    }
    return -1;
}

// Returning a pointer to member lets add_ability update any field with one statement. A new
// passive type needs both a field and a case here; without the case it ends at the null default
// and its values are dropped with a log entry.
PassiveField passive_field(AbilityType type) noexcept {
    using P = PassiveSkillAbilityValues;
    switch (type) {
    // The six basic stats are matched by their plain types, the others by types of their own with
    // the Passive prefix.
    case AbilityType::Strength:
        return &P::strength;
    case AbilityType::Dexterity:
        return &P::dexterity;
    case AbilityType::Intelligence:
        return &P::intelligence;
    case AbilityType::Concentration:
        return &P::concentration;
    case AbilityType::Charm:
        return &P::charm;
    case AbilityType::Sense:
        return &P::sense;
    case AbilityType::PassiveAttackPowerUnarmed:
        return &P::attack_power_unarmed;
    case AbilityType::PassiveAttackPowerOneHanded:
        return &P::attack_power_one_handed;
    case AbilityType::PassiveAttackPowerTwoHanded:
        return &P::attack_power_two_handed;
    case AbilityType::PassiveAttackPowerBow:
        return &P::attack_power_bow;
    case AbilityType::PassiveAttackPowerGun:
        return &P::attack_power_gun;
    case AbilityType::PassiveAttackPowerStaffWand:
        return &P::attack_power_staff_wand;
    case AbilityType::PassiveAttackPowerAutoBow:
        return &P::attack_power_auto_bow;
    case AbilityType::PassiveAttackPowerKatarPair:
        return &P::attack_power_katar_pair;
    case AbilityType::PassiveAttackSpeedBow:
        return &P::attack_speed_bow;
    case AbilityType::PassiveAttackSpeedGun:
        return &P::attack_speed_gun;
    case AbilityType::PassiveAttackSpeedPair:
        return &P::attack_speed_pair;
    case AbilityType::PassiveMoveSpeed:
        return &P::move_speed;
    case AbilityType::PassiveDefence:
        return &P::defence;
    case AbilityType::PassiveMaxHealth:
        return &P::max_health;
    case AbilityType::PassiveMaxMana:
        return &P::max_mana;
    case AbilityType::PassiveRecoverHealth:
        return &P::recover_health;
    case AbilityType::PassiveRecoverMana:
        return &P::recover_mana;
    case AbilityType::PassiveWeight:
        return &P::weight;
    case AbilityType::PassiveBuySkill:
        return &P::buy_skill;
    case AbilityType::PassiveSellSkill:
        return &P::sell_skill;
    case AbilityType::PassiveSaveMana:
        return &P::save_mana;
    case AbilityType::PassiveMaxSummons:
        return &P::max_summons;
    case AbilityType::PassiveDropRate:
        return &P::drop_rate;
    case AbilityType::PassiveResistance:
        return &P::resistance;
    case AbilityType::PassiveHit:
        return &P::hit;
    case AbilityType::PassiveCritical:
        return &P::critical;
    case AbilityType::PassiveAvoid:
        return &P::avoid;
    case AbilityType::PassiveShieldDefence:
        return &P::shield_defence;
    case AbilityType::PassiveImmunity:
        return &P::immunity;
    default:
        return nullptr;
    }
}

} // namespace

void EquipmentAbilityValue::add_ability_value(AbilityType type, std::int32_t value) {
    const int index = equipment_index(type);
    // This test has to precede the cast to size_t, which would turn -1 into an index far outside
    // the array.
    if (index < 0) {
        vosk_core::logger(log_target).error("Item has unimplemented ability type {}", vosk_data::enum_name(type));
        return;
    }
    auto& total = totals[static_cast<std::size_t>(index)];
    // Values accumulate, so a type added with 5 and then with 3 reads back as 8.
    total = add(total, value);
}

// A type without a slot reads as 0 and is not logged, unlike in add_ability_value, so a caller
// cannot tell it from a total that is 0.
std::int32_t EquipmentAbilityValue::get(AbilityType type) const noexcept {
    const int index = equipment_index(type);
    return index < 0 ? 0 : totals[static_cast<std::size_t>(index)];
}

void PassiveSkillAbilityValues::add_ability(AbilityType type, std::int32_t value) {
    const PassiveField field = passive_field(type);
    // A null member pointer must not be applied to this, so the method leaves before the addition.
    if (field == nullptr) {
        vosk_core::logger(log_target)
            .error("Passive skill has unimplemented ability type {}", vosk_data::enum_name(type));
        return;
    }
    this->*field = add(this->*field, value);
}

} // namespace vosk_game_zarn::rules
