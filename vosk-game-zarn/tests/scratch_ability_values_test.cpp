/*
 * Checks two accumulators of ability values, one for equipment and one for passive skills. Both
 * add a value to the total of its type with 32-bit wrapping; a type without a total changes
 * nothing and leaves an error in the log. The log tests create their LogCapture before the first
 * add, so that the messages are there to count.
 */
#include "vosk-game-zarn/src/scratch_ability_values.hpp"

#include <climits>

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"

namespace {

using vosk_data::AbilityType;
using vosk_game_zarn::rules::EquipmentAbilityValue;
using vosk_game_zarn::rules::PassiveSkillAbilityValues;

TEST(EquipmentAbilityValue, keeps_one_wrapping_total_per_equipment_type) {
    EquipmentAbilityValue e;
    e.add_ability_value(AbilityType::Attack, 10);
    // A second value is added and does not replace the first: 10 − 3 = 7.
    e.add_ability_value(AbilityType::Attack, -3);
    // These types get different values, so two of them sharing one total would show up in the
    // checks below.
    e.add_ability_value(AbilityType::Gender, 1);
    e.add_ability_value(AbilityType::Money, 2);
    e.add_ability_value(AbilityType::Race, 4);
    e.add_ability_value(AbilityType::VehicleHealth, 5);
    e.add_ability_value(AbilityType::Defence, INT_MAX);
    e.add_ability_value(AbilityType::Defence, 1);
    EXPECT_EQ(e.get(AbilityType::Attack), 7);
    EXPECT_EQ(e.get(AbilityType::Gender), 1);
    EXPECT_EQ(e.get(AbilityType::Money), 2);
    EXPECT_EQ(e.get(AbilityType::Race), 4);
    EXPECT_EQ(e.get(AbilityType::VehicleHealth), 5);
    EXPECT_EQ(e.get(AbilityType::Defence), INT_MIN);
    // Race and VehicleHealth are the 40th and the 64th totals.
    EXPECT_EQ(e.totals[39], 4);
    // The array is read directly, so a total that moved fails here even if get still finds it.
    EXPECT_EQ(e.totals[63], 5);
}

TEST(EquipmentAbilityValue, a_passive_type_is_logged_and_ignored) {
    vosk_core::LogCapture log;
    EquipmentAbilityValue e;
    for (const auto type : {AbilityType::PassiveAttackPowerUnarmed, AbilityType::PassiveDropRate,
                            AbilityType::PassiveResistance, AbilityType::PassiveImmunity}) {
        e.add_ability_value(type, 9);
        EXPECT_EQ(e.get(type), 0);
    }
    // Comparing the whole array with a new object shows that no other total was changed by the
    // ignored types.
    EXPECT_EQ(e.totals, EquipmentAbilityValue{}.totals);
    // Counting exactly one message also catches a type that is logged twice.
    EXPECT_EQ(log.count("Item has unimplemented ability type PassiveAttackPowerUnarmed", spdlog::level::err), 1u);
    EXPECT_EQ(log.count("Item has unimplemented ability type PassiveImmunity", spdlog::level::err), 1u);
}

TEST(PassiveSkillAbilityValues, adds_to_the_field_of_each_type) {
    PassiveSkillAbilityValues p;
    p.add_ability(AbilityType::Strength, 3);
    p.add_ability(AbilityType::Sense, 4);
    p.add_ability(AbilityType::PassiveAttackPowerUnarmed, 5);
    p.add_ability(AbilityType::PassiveAttackSpeedPair, 6);
    p.add_ability(AbilityType::PassiveDropRate, 7);
    p.add_ability(AbilityType::PassiveResistance, 8);
    p.add_ability(AbilityType::PassiveImmunity, 9);
    // 9 is already there, so the sum 2^31 + 8 passes INT_MAX and lands 8 above INT_MIN.
    p.add_ability(AbilityType::PassiveImmunity, INT_MAX);
    EXPECT_EQ(p.strength, 3);
    EXPECT_EQ(p.sense, 4);
    EXPECT_EQ(p.attack_power_unarmed, 5);
    EXPECT_EQ(p.attack_speed_pair, 6);
    EXPECT_EQ(p.drop_rate, 7);
    EXPECT_EQ(p.resistance, 8);
    EXPECT_EQ(p.immunity, INT_MIN + 8); // wraps
}

TEST(PassiveSkillAbilityValues, a_type_without_a_field_is_logged_and_ignored) {
    vosk_core::LogCapture log;
    PassiveSkillAbilityValues p;
    p.add_ability(AbilityType::Attack, 5);
    p.add_ability(AbilityType::Race, 5);
    EXPECT_EQ(log.count("Passive skill has unimplemented ability type Attack", spdlog::level::err), 1u);
    EXPECT_EQ(log.count("Passive skill has unimplemented ability type Race", spdlog::level::err), 1u);
    EXPECT_EQ(p.strength, 0);
    EXPECT_EQ(p.resistance, 0);
}

} // namespace
