// The calculator's own dispatch: each operation reaches its formula with the right inputs.

#include <gtest/gtest.h>

#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using vosk_game_common::BasicStats;
using vosk_game_common::BasicStatType;

// Each stat holds a different value, so reading the wrong one gives a wrong cost. The cost is a
// fifth of the stat, and sense sits at 300, the first value that can no longer be raised.
TEST(AbilityValuesData, basic_stat_cost_reads_the_named_stat) {
    const auto calc = vosk_game_zarn::get_ability_value_calculator(vosk_game_zarn_test::ItemTables{}.build(),
                                                                   vosk_game_zarn_test::SkillTables{}.build(),
                                                                   vosk_game_zarn_test::NpcTables{}.build());
    const BasicStats stats{
        .strength = 10, .dexterity = 20, .intelligence = 30, .concentration = 40, .charm = 50, .sense = 300};
    const std::pair<BasicStatType, std::optional<std::uint32_t>> cases[] = {
        {BasicStatType::Strength, 2},      {BasicStatType::Dexterity, 4}, {BasicStatType::Intelligence, 6},
        {BasicStatType::Concentration, 8}, {BasicStatType::Charm, 10},    {BasicStatType::Sense, std::nullopt},
    };
    for (const auto& [stat, cost] : cases) {
        // The label prints the stat's number, which tells the cases of the loop apart on failure.
        EXPECT_EQ(calc->calculate_basic_stat_increase_cost(stats, stat), cost) << static_cast<int>(stat);
    }
}

TEST(AbilityValuesData, every_operation_is_callable_through_the_interface) {
    const auto calc = vosk_game_zarn::get_ability_value_calculator(vosk_game_zarn_test::ItemTables{}.build(),
                                                                   vosk_game_zarn_test::SkillTables{}.build(),
                                                                   vosk_game_zarn_test::NpcTables{}.build());
    // The first level of the second tier: 11 × 18 × 18 × 2.2 = 7840.8, cut to 7840.
    EXPECT_EQ(calc->calculate_levelup_require_xp(16), 7840u);
    EXPECT_EQ(calc->calculate_levelup_reward_skill_points(2), 2u);
    EXPECT_EQ(calc->calculate_levelup_reward_stat_points(10), 18u);
    EXPECT_EQ(calc->calculate_clan_max_members(6), 43u);
    const std::uint8_t equation = 2;
    // Equation 2 multiplies the first two operands and ignores the others, so 6 × 7 shows that
    // both arrive.
    EXPECT_EQ(calc->calculate_reward_value(equation, 6, 7, 0, 0, 0, 0), 42);
    // 800 / 80 × 100 / 6 = 166.7.
    EXPECT_EQ(calc->calculate_give_stamina(0, 0, 800), 166);
    // The gap 12 - 10 is below 3, so the flat divisor applies: 1031 × 13 × 100 / 15 / 370 = 241.5.
    EXPECT_EQ(calc->calculate_give_xp(12, 1000, 10, 15, 1, 100), 241);
    // Half comes from the flat value, 315 × 10 / 315, and half from the rate, 200 × 5 / 100.
    EXPECT_EQ(calc->calculate_skill_adjust_value({.rate = 5, .value = 10}, 15, 200), 20);
    vosk_game_common::AbilityValues values;
    values.concentration = 30;
    EXPECT_EQ(calc->calculate_passive_recover_mp(values, false), 0);
    EXPECT_EQ(calc->calculate_passive_recover_hp(values, false), 1); // (70 / 6) / 6
    // The random formulas: a nothing-worn character never wears anything out.
    const vosk_game_common::Equipment bare;
    // These calls take no draws from the test, so the assertions may only state what holds for any
    // draw. Repeating them lets some armour rounds pass the one-in-four first draw and reach the
    // empty slot.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(calc->calculate_decrease_weapon_life(false, bare), std::nullopt);
        EXPECT_EQ(calc->calculate_decrease_armour_life(false, bare, {}), std::nullopt);
    }
    // A miss or a hit: always within the floor and the cap.
    vosk_game_common::AbilityValues attacker;
    attacker.level = 10;
    attacker.attack_power = 50;
    vosk_game_common::AbilityValues defender = attacker;
    // Only the category differs from the attacker, so both sides have level 10 and attack power
    // 50.
    defender.damage_category = vosk_game_common::DamageCategory::Npc;
    for (int i = 0; i < 50; ++i) {
        const auto damage = calc->calculate_damage(attacker, defender, 1);
        // An ordinary attack can miss and give 0, so the floor of 5 is checked only for other
        // amounts.
        EXPECT_TRUE(damage.amount == 0 || (damage.amount >= 5 && damage.amount <= 2047));
        vosk_data::SkillData skill;
        const auto skill_damage = calc->calculate_skill_damage(attacker, defender, skill, 1);
        // A skill has no zero result to allow for here: even without base damage the floor of 5
        // remains.
        EXPECT_GE(skill_damage.amount, 5u);
        EXPECT_LE(skill_damage.amount, 2047u);
    }
}

} // namespace
