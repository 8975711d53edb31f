/*
 * Pins the arithmetic of the reward and recovery rules to fixed expected values: where a quotient
 * is truncated, where an integer wraps and where a float result saturates. The rules are called as
 * plain functions and the tests share no state, so their order does not matter. Many inputs sit
 * next to a rounding step or a boundary, so changing integer to float arithmetic, or the order of
 * operations, shows up as a different number.
 */
#include "vosk-game-zarn/src/reward_formulas.hpp"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace rules = vosk_game_zarn::rules;

TEST(RewardFormulas, skill_adjust_value) {
    struct Case {
        std::int32_t rate, value, intelligence, current, expected;
    };
    // In the last row the product 4,000,600,000 is rounded to the nearest float, 4,000,600,064;
    // divided by 315 that is 12700317.66, which rounds to 12700318. Double precision would give
    // 12700317.46 and truncate to 12700317, so it fails this row.
    const Case cases[] = {
        {5, 10, 15, 200, 20},    // 315 × 10 / 315 + 200 × 5 / 100
        {0, 7, 0, 0, 6},         // 2100 / 315 = 6.67, truncated
        {1, 0, 0, -150, -1},     // −1.5 truncates toward zero
        {65536, 0, 0, 65536, 0}, // the integer product wraps to 0
        // (2,000,000 + 300) × 2000 / 315 in single precision; in 32-bit integers the product would
        // wrap to a negative number.
        {0, 2000, 2000000, 0, 12700318},
    };
    for (const auto& c : cases) {
        const vosk_data::SkillAddAbility entry{.rate = c.rate, .value = c.value};
        EXPECT_EQ(rules::skill_adjust_value(entry, c.intelligence, c.current), c.expected) << c.current;
    }
}

TEST(RewardFormulas, give_xp) {
    // X = ((15 / 15 + 1000 + 30) × (13 × 1)) × 100 / 15 = 89353.3; A − C = 2 divides by 370,
    // A − C = 3 by 6 and then 60.
    EXPECT_EQ(rules::give_xp(12, 1000, 10, 15, 1, 100), 241);
    // One more in the first argument changes the branch: 89353.3 / 370 = 241.5 above, but 89353.3
    // / 6 / 60 = 248.2 here.
    EXPECT_EQ(rules::give_xp(13, 1000, 10, 15, 1, 100), 248);
    // D = 0: a positive quotient over 0 saturates; 0 / 0 is NaN and gives 0.
    EXPECT_EQ(rules::give_xp(0, 0, 0, 0, 1, 1), INT_MAX);
    EXPECT_EQ(rules::give_xp(0, 0, 0, 0, 1, 0), 0);
    // G + 3 is single precision: with G = 2^31 − 1 it does not wrap to a negative divisor.
    // X = ((1 + 1000000 + 30) × 30000) × 10000 / 15 = 2.00006e13.
    EXPECT_EQ(rules::give_xp(INT_MAX, 1000000, 0, 15, 10000, 10000), 155);
}

TEST(RewardFormulas, give_stamina) {
    // The quotient keeps its fraction until the end, 10 × 16.67 = 166.7, where an integer 100 / 6
    // = 16 would give 160.
    EXPECT_EQ(rules::give_stamina(0, 0, 800), 166); // 10 × (100 / 6)
    // A second argument of −6 makes the divisor 0, so 100 / 0 saturates. In the next call −100
    // makes the dividend 0 as well, and the NaN becomes 0.
    EXPECT_EQ(rules::give_stamina(0, -6, 800), INT_MAX);
    EXPECT_EQ(rules::give_stamina(-100, -6, 800), 0);
}

TEST(RewardFormulas, basic_stat_increase_cost) {
    // The cost is a fifth of the value, truncated: 299 / 5 = 59.8 gives 59. Zero and negative
    // values cost 0, while from 300 on there is no cost at all, so a caller must tell nullopt from
    // 0.
    EXPECT_EQ(rules::basic_stat_increase_cost(299), 59u);
    EXPECT_EQ(rules::basic_stat_increase_cost(15), 3u);
    EXPECT_EQ(rules::basic_stat_increase_cost(0), 0u);
    EXPECT_EQ(rules::basic_stat_increase_cost(-5), 0u);
    EXPECT_EQ(rules::basic_stat_increase_cost(300), std::nullopt);
    EXPECT_EQ(rules::basic_stat_increase_cost(INT_MAX), std::nullopt);
}

TEST(RewardFormulas, levelup_require_xp_switches_formula_at_each_boundary) {
    // Levels stand in pairs on either side of a change of formula: 15 and 16, 60 and 61, 113 and
    // 114, 150 and 151, 189 and 190. A boundary moved by one level would put a row under the wrong
    // formula.
    const std::pair<std::uint32_t, std::uint64_t> cases[] = {
        {0, 105},
        {1, 184},
        {15, 6300},
        {16, 7840},
        {60, 465124},
        {61, 495625},
        {113, 3371355},
        {114, 3498416},
        {150, 9053044},
        {151, 9309384},
        {189, 22143732},
        {190, 36400000},
        {1000, 507324737920000},
        // The 64-bit product wraps.
        {4294967295u, 4362034807821975543u},
    };
    for (const auto& [level, xp] : cases) {
        EXPECT_EQ(rules::levelup_require_xp(level), xp) << level;
    }
}

TEST(RewardFormulas, levelup_rewards) {
    // The rule is (level + 2) / 2 in unsigned integers: level 1 gives 3 / 2 = 1 and level 2 gives
    // 4 / 2 = 2.
    EXPECT_EQ(rules::levelup_reward_skill_points(0), 1u);
    EXPECT_EQ(rules::levelup_reward_skill_points(1), 1u);
    EXPECT_EQ(rules::levelup_reward_skill_points(2), 2u);
    EXPECT_EQ(rules::levelup_reward_skill_points(4294967295u), 0u); // (level + 2) wraps to 1
    EXPECT_EQ(rules::levelup_reward_stat_points(0), 10u);
    EXPECT_EQ(rules::levelup_reward_stat_points(1), 10u);
    EXPECT_EQ(rules::levelup_reward_stat_points(5), 14u);
    EXPECT_EQ(rules::levelup_reward_stat_points(10), 18u);
    // The level becomes the float 2^32; times 0.8f that is 3435973888, and 10 is added after the
    // conversion back. Exact arithmetic would give 3435973846.
    EXPECT_EQ(rules::levelup_reward_stat_points(4294967295u), 3435973898u);
}

TEST(RewardFormulas, reward_value_by_equation) {
    // A = 10, B = 3, C = 20, D = 30, E = 40, F = 500.
    const std::pair<std::uint8_t, std::int32_t> cases[] = {
        {0, 27},  // 60 × 40 × 40 × 500 / 90 / 30000 + 10
        {1, 862}, // 23 × 10 × (20 + 15 + 40) × 500 / 10000
        {2, 30},  // A × B
        {3, 23},  // 60 × 40 × 30 × 500 / 90 / 30000 + 10
        {4, 308}, // 80 × 500 × 90 × 12 / 140000
        {5, 23},  // as 3
        {6, 25},  // 60 × 500 × 50 × 30 / 3000000 + 10
        {7, 0},   // no such equation
        {255, 0},
    };
    for (const auto& [equation, value] : cases) {
        // The cast makes a failure print a number, as a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(rules::reward_value(equation, 10, 3, 20, 30, 40, 500), value) << int(equation);
    }
}

TEST(RewardFormulas, reward_value_integer_edges) {
    // Equation 2 reads just A and B: 7 × 9 = 63 whatever the other four arguments are.
    EXPECT_EQ(rules::reward_value(2, 7, 9, 1, 2, 3, 4), rules::reward_value(2, 7, 9, -50, 99, 0, 0));
    EXPECT_EQ(rules::reward_value(2, 65536, 65536, 0, 0, 0, 0), 0); // wraps
    // D / 2 truncates toward zero: −3 / 2 = −1, so 23 × 10 × 59 × 500 / 10000.
    EXPECT_EQ(rules::reward_value(1, 10, 0, 20, -3, 0, 500), 678);
    // C + 70 = 0 gives a quotient of 0, leaving A.
    for (const std::uint8_t equation : {0, 3, 5}) {
        EXPECT_EQ(rules::reward_value(equation, 10, 0, -70, 30, 40, 500), 10) << int(equation);
    }
    // INT_MIN / −1 does not fit: 0, leaving A = −29 (1 × 1 × 1 × INT_MIN over C + 70 = −1).
    EXPECT_EQ(rules::reward_value(0, -29, 0, -71, -9, -19, INT_MIN), -29);
}

TEST(RewardFormulas, passive_recovery) {
    // One record is changed step by step, so a field keeps its last value:
    // additional_mana_recovery is still 2 at the first passive_recover_mp call.
    vosk_game_common::AbilityValues values;
    values.concentration = 10;
    values.additional_health_recovery = 5;
    values.additional_mana_recovery = 2;
    EXPECT_EQ(rules::passive_recover_hp(values, true), 16); // 40 × 0.125 × 23 / 10 + 5 = 16.5
    values.concentration = 20;
    values.additional_health_recovery = 3;
    EXPECT_EQ(rules::passive_recover_hp(values, false), 2); // (60 / 6 + 3) / 6
    // Single precision up to the truncation: T((75 / 6 − 18) / 6) = T(−0.92) = 0, where truncating
    // 75 / 6 first would give (12 − 18) / 6 = −1.
    values.concentration = 35;
    values.additional_health_recovery = -18;
    EXPECT_EQ(rules::passive_recover_hp(values, false), 0);
    values.concentration = 30;
    EXPECT_EQ(rules::passive_recover_mp(values, true), 16); // 50 / 10 × 20 / 7 + 2
    values.concentration = 35;
    values.additional_mana_recovery = 0;
    EXPECT_EQ(rules::passive_recover_mp(values, true), 15); // 55 / 10 × 20 / 7 = 15.71; 14 in integers
    // With the flag false the mana result is 0, even with 1000 to add.
    values.additional_mana_recovery = 1000;
    EXPECT_EQ(rules::passive_recover_mp(values, false), 0);
}

TEST(RewardFormulas, clan_max_members) {
    // Level 0 counts as level 1, and levels above 7 keep the limit of 50.
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 15}, {1, 15}, {2, 20}, {3, 25},   {4, 30},
                                                           {5, 36}, {6, 43}, {7, 50}, {1000, 50}};
    for (const auto& [level, members] : cases) {
        EXPECT_EQ(rules::clan_max_members(level), members) << level;
    }
}

} // namespace
