// An NPC's or summon's derived values, through the calculator.

#include <climits>

#include <gtest/gtest.h>

#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using vosk_data::NpcId;
using vosk_game_common::AbilityValues;
using vosk_game_common::DamageCategory;
using vosk_game_common::DamageType;

// GoogleTest builds a new fixture for each test, so each gets its own calculator. The item and
// skill tables stay empty because the values checked here come from the NPC record and the
// arguments.
struct NpcValues : ::testing::Test {
    NpcValues() {
        vosk_game_zarn_test::NpcTables t;
        // These numbers all differ, so a value taken from the wrong field shows up in the
        // comparison.
        auto& npc = t.add(3);
        npc.level = 20;
        npc.health_points = 30;
        npc.attack = 40;
        npc.hit = 50;
        npc.defence = 60;
        npc.resistance = 70;
        npc.avoid = 80;
        npc.attack_speed = 110;
        npc.attack_range = 250;
        npc.walk_speed = 200;
        npc.run_speed = 450;
        npc.is_attack_magic_damage = true;
        auto& odd = t.add(5);
        odd.level = 3;
        odd.health_points = -100;
        odd.attack = INT_MAX;
        // Indexes 0 to 7 now exist, which makes 8 the first id past the end. Resizing can move the
        // rows, so npc and odd must not be used after it.
        t.database.npcs.resize(8); // 6 and 7 are empty rows
        calculator = vosk_game_zarn::get_ability_value_calculator(
            vosk_game_zarn_test::ItemTables{}.build(), vosk_game_zarn_test::SkillTables{}.build(), t.build());
    }
    std::unique_ptr<vosk_game_zarn::AbilityValueCalculator> calculator;
};

TEST_F(NpcValues, plain_npc) {
    vosk_game_common::StatusEffects effects;
    const auto v = calculator->calculate_npc(NpcId(3), effects, std::nullopt, std::nullopt);
    ASSERT_TRUE(v);
    AbilityValues expected;
    expected.damage_category = DamageCategory::Npc;
    expected.level = 20;
    expected.walk_speed = 200.0f;
    expected.run_speed = 450.0f;
    expected.intelligence = 20;
    expected.sense = 20;
    expected.max_health = 600; // 30 × 20
    expected.max_mana = 100;
    expected.attack_damage_type = DamageType::Magic;
    expected.attack_power = 40;
    expected.attack_speed = 110;
    expected.attack_range = 250;
    expected.hit = 50;
    expected.defence = 60;
    expected.resistance = 70;
    expected.critical = 50; // T(20 × 2.5)
    expected.avoid = 80;
    expected.max_damage_sources = 7; // 30 / 8 + 4
    // The comparison covers the whole struct, so this field is computed from the same effects, and
    // fields not set above must keep their defaults.
    expected.adjust = vosk_game_common::ability_values_adjust(effects);
    EXPECT_EQ(*v, expected);
}

TEST_F(NpcValues, summon_scales_by_owner_and_skill_level) {
    const auto v = calculator->calculate_npc(NpcId(3), {}, 50, 4);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->level, 50);
    // The factor 20 is skill level + 16. The product is formed first and the division truncates:
    // 81000 / 2600 = 31.
    EXPECT_EQ(v->max_health, 20 * 135 * 30 / 2600);
    EXPECT_EQ(v->attack_power, 26 * 150 * 40 / 4000);
    EXPECT_EQ(v->hit, 34 * 100 * 50 / 3200);
    EXPECT_EQ(v->defence, 34 * 130 * 60 / 4400);
    EXPECT_EQ(v->resistance, 28 * 140 * 70 / 3600);
    EXPECT_EQ(v->avoid, 26 * 140 * 80 / 3400);
    EXPECT_EQ(v->summon_owner_level, 50);
    EXPECT_EQ(v->summon_skill_level, 4);
    // The NPC's own level still gives intelligence, sense and critical.
    EXPECT_EQ(v->intelligence, 20);
    // This equals the owner's level by coincidence: it is 20 × 2.5, while level 50 would give 125.
    EXPECT_EQ(v->critical, 50);

    // Without a skill level the summon uses 1, and reports none.
    const auto one = calculator->calculate_npc(NpcId(3), {}, 50, std::nullopt);
    ASSERT_TRUE(one);
    // Skill level 1 makes the factor 1 + 16 = 17, so the result is 68850 / 2600 = 26.
    EXPECT_EQ(one->max_health, 17 * 135 * 30 / 2600);
    EXPECT_EQ(one->summon_skill_level, std::nullopt);
}

TEST_F(NpcValues, damaged_rows_stay_defined) {
    const auto v = calculator->calculate_npc(NpcId(5), {}, std::nullopt, std::nullopt);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->max_damage_sources, 0u); // −100 / 8 + 4 < 0 counts as 0
    // Health is not limited at 0: −100 × 3 stays negative.
    EXPECT_EQ(v->max_health, -300);
    EXPECT_EQ(v->critical, 7); // T(3 × 2.5)
    // (1 + 22) × (0 + 100) × INT_MAX wraps in 32 bits before the division.
    const auto summon = calculator->calculate_npc(NpcId(5), {}, 0, std::nullopt);
    ASSERT_TRUE(summon);
    // Unsigned factors make the wrap well defined. The product wraps to −2300 once cast, and −2300
    // / 4000 is 0; dividing before the cast would give 1073741.
    EXPECT_EQ(summon->attack_power, static_cast<std::int32_t>(2300u * 2147483647u) / 4000);
}

TEST_F(NpcValues, unknown_ids_give_none) {
    // 1 was never added, 6 and 7 are empty rows, 8 is just past the end and 65535 is the largest
    // 16-bit id.
    for (const std::uint16_t id : {1, 6, 7, 8, 65535}) {
        EXPECT_EQ(calculator->calculate_npc(NpcId(id), {}, std::nullopt, std::nullopt), std::nullopt) << id;
    }
}

} // namespace
