#pragma once

// Running totals gathered while one character's derived values are computed: what its equipment
// adds per ability type, and what its passive skills add as values or as percent rates. Plain
// values, local to one computation.

#include <array>
#include <cstdint>

#include "vosk-data/src/ability_type.hpp"

namespace vosk_game_zarn::rules {

struct EquipmentAbilityValue {
    // Adds with wrapping; a type equipment cannot carry logs an error and changes nothing.
    void add_ability_value(vosk_data::AbilityType type, std::int32_t value);
    [[nodiscard]] std::int32_t get(vosk_data::AbilityType type) const noexcept;

    // Gender…Money, then Race…VehicleHealth.
    std::array<std::int32_t, 64> totals{};
};

struct PassiveSkillAbilityValues {
    // Adds with wrapping; a type without a field logs an error and changes nothing.
    void add_ability(vosk_data::AbilityType type, std::int32_t value);

    std::int32_t strength = 0;
    std::int32_t dexterity = 0;
    std::int32_t intelligence = 0;
    std::int32_t concentration = 0;
    std::int32_t charm = 0;
    std::int32_t sense = 0;
    std::int32_t attack_power_unarmed = 0;
    std::int32_t attack_power_one_handed = 0;
    std::int32_t attack_power_two_handed = 0;
    std::int32_t attack_power_bow = 0;
    std::int32_t attack_power_gun = 0;
    std::int32_t attack_power_staff_wand = 0;
    std::int32_t attack_power_auto_bow = 0;
    std::int32_t attack_power_katar_pair = 0;
    std::int32_t attack_speed_bow = 0;
    std::int32_t attack_speed_gun = 0;
    std::int32_t attack_speed_pair = 0;
    std::int32_t move_speed = 0;
    std::int32_t defence = 0;
    std::int32_t max_health = 0;
    std::int32_t max_mana = 0;
    std::int32_t recover_health = 0;
    std::int32_t recover_mana = 0;
    std::int32_t weight = 0;
    std::int32_t buy_skill = 0;
    std::int32_t sell_skill = 0;
    std::int32_t save_mana = 0;
    std::int32_t max_summons = 0;
    std::int32_t drop_rate = 0;
    std::int32_t resistance = 0;
    std::int32_t hit = 0;
    std::int32_t critical = 0;
    std::int32_t avoid = 0;
    std::int32_t shield_defence = 0;
    std::int32_t immunity = 0;
};

// A field of `PassiveSkillAbilityValues`, or none.
using PassiveField = std::int32_t PassiveSkillAbilityValues::*;

} // namespace vosk_game_zarn::rules
