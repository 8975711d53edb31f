/*
 * Checks the attack and skill damage formulas against results worked out by hand. Each case holds
 * two sets of ability values, a hit count, the random draws to hand out in order and the expected
 * outcome, so a run is fully repeatable. The case builders start from a few base fighters and
 * change one or two fields to reach a chosen branch. The loops also compare the number of draws
 * used with the number supplied, which pins how many each branch takes.
 */
#include "vosk-game-zarn/src/attack_formulas.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using vosk_game_common::AbilityValues;
using vosk_game_common::DamageCategory;
using vosk_game_common::DamageType;
using vosk_game_zarn::Damage;
using vosk_game_zarn_test::FixedDraws;

// Fields not set here keep their defaults, so a case depends only on what its builder assigns.
AbilityValues character(std::int32_t level) {
    AbilityValues v;
    v.damage_category = DamageCategory::Character;
    v.level = level;
    return v;
}
// The category is what separates the two helpers; it selects the formulas and caps that a defender
// gets.
AbilityValues npc(std::int32_t level) {
    AbilityValues v = character(level);
    v.damage_category = DamageCategory::Npc;
    return v;
}

// Attacker: level 20, hit 100, attack 150, critical 30. Defender (an NPC): level 10, avoid 30,
// defence 40, resistance 20.
AbilityValues attacker() {
    AbilityValues a = character(20);
    a.hit = 100;
    a.attack_power = 150;
    a.critical = 30;
    return a;
}
AbilityValues defender() {
    AbilityValues d = npc(10);
    d.avoid = 30;
    d.defence = 40;
    d.resistance = 20;
    d.max_health = 1000;
    return d;
}

// Player against player: avoid(A) 200 makes the success roll 100 − (150 / 200) × 60 + 40 = 140.
AbilityValues pvp_attacker() {
    AbilityValues a = character(50);
    a.hit = 100;
    a.avoid = 200;
    a.attack_power = 100;
    a.critical = 30;
    return a;
}
AbilityValues pvp_defender() {
    AbilityValues d = character(50);
    d.avoid = 50;
    d.defence = 10;
    // A quarter of this is 25000, far above the general limit of 2047, so the player cap stays out
    // of cases not meant for it.
    d.max_health = 100000;
    return d;
}

// The expected braces read as amount, critical, stun. The order of draws matters: a swapped pair
// would feed the wrong roll.
struct DamageCase {
    std::string name;
    AbilityValues a;
    AbilityValues d;
    std::int32_t hit_count;
    std::vector<std::int32_t> draws;
    Damage expected;
};

// Against the NPC with draws 25, 30: H = 20 − T(11.0) + 25 + 10 = 44 and
// S = T((4 + (30 + (30 × −0.93 + 110)) + 5) / 80 × 44) = 66. Critical draw 50:
// C = ((150 + 20) × 16 + 480) / 100 = 32, not critical, ST = 170 × −4 / 45 < 10; draw 1: C = 8,
// critical, ST = 170 × 20 / 45 = 75.
std::vector<DamageCase> damage_cases() {
    std::vector<DamageCase> cases;
    auto magic = attacker();
    magic.attack_damage_type = DamageType::Magic;
    // X = (360 / ((12 + 45) × 145)) × ((66 × 0.03 + 26) × 150) = 182.8.
    cases.push_back({"physical", attacker(), defender(), 1, {25, 30, 50}, {182, false, false}});
    // X = (340 / ((9 + 45) × 100)) × ((66 × 0.05 + 29) × 150) = 305.06.
    cases.push_back({"physical critical", attacker(), defender(), 1, {25, 30, 1}, {305, true, true}});
    // X = ((40 × −0.8 + 150) + 280) / ((9 + 20 + 5) × 280) × ((66 × 0.03 + 30) × 150) = 200.5.
    cases.push_back({"magic", magic, defender(), 1, {25, 30, 50}, {200, false, false}});
    // Same first two draws as the case before, so S stays 66; only the last draw moves the result
    // to the critical branch.
    cases.push_back({"magic critical", magic, defender(), 1, {25, 30, 1}, {342, true, true}});
    auto boosted = attacker();
    // The amount must stay a float until the end: cutting 182.81 to 182 first would give 546
    // instead of 548.
    boosted.adjust.additional_damage_multiplier = 0.5f;
    // (182.81 × 0.5 + 182.81) × 2.
    cases.push_back({"multiplier and hit count", boosted, defender(), 2, {25, 30, 50}, {548, false, false}});
    // H = 1 − 110 + 1 + 10 ≤ 0: S = 0, rescue 100 + T(−99 × 0.6) = 41 < 94.
    cases.push_back({"miss", character(1), npc(100), 1, {1, 100}, {}});
    auto weak = character(50);
    // Level 50 against 1 adds 29 to the rescue roll, so 65 is the lowest draw that reaches 94.
    weak.attack_power = 100;
    auto evasive = npc(1);
    evasive.avoid = 1000;
    // S = −641; rescue 65 + T(49 × 0.6) = 94 goes on; X = 4.03 is raised to the floor 5.
    cases.push_back({"rescued hit has the floor", weak, evasive, 1, {1, 60, 65, 50}, {5, false, false}});
    // 64 + 29 = 93 misses. The attack ends there, so no fourth draw for the critical roll is
    // supplied.
    cases.push_back({"rescue one short misses", weak, evasive, 1, {1, 60, 64}, {}});
    auto strong = attacker();
    // The limit of 2047 is above this defender's max_health of 1000, so the case also shows that
    // an NPC is not held to a share of its health.
    strong.attack_power = 100000;
    cases.push_back({"at most 2047", strong, defender(), 1, {25, 30, 50}, {2047, false, false}});
    // PVP: X = (490 / ((20 + 10 + 5) × 420)) × ((140 × 0.05 + 25) × 100) + 20 = 126.7.
    cases.push_back({"pvp", pvp_attacker(), pvp_defender(), 1, {100, 100}, {126, false, false}});
    // C = ((3 + 50) × 16 + 480) / 100 = 13; X = (520 / (40 × 300)) × (42 × 100) + 25 = 207.
    cases.push_back({"pvp critical", pvp_attacker(), pvp_defender(), 1, {100, 1}, {207, true, true}});
    auto pvp_magic = pvp_attacker();
    pvp_magic.attack_damage_type = DamageType::Magic;
    // Attacker, defender and draws match the physical case that gave 126, so the damage type alone
    // accounts for 149.
    cases.push_back({"pvp magic", pvp_magic, pvp_defender(), 1, {100, 100}, {149, false, false}});
    cases.push_back({"pvp magic critical", pvp_magic, pvp_defender(), 1, {100, 1}, {161, true, true}});
    // Capped at a quarter (critical: 0.35) of max_health + adjust = 1200.
    auto frail = pvp_defender();
    frail.max_health = 1000;
    frail.adjust.max_health = 200;
    auto hard = pvp_attacker();
    hard.attack_power = 1000;
    // The share is taken after the adjustment is added: 1200 / 4 = 300, where max_health alone
    // would give 250.
    cases.push_back({"pvp cap", hard, frail, 1, {100, 100}, {300, false, false}});
    // A critical hit has the higher share: 1200 × 0.35 = 420.
    cases.push_back({"pvp critical cap", hard, frail, 1, {100, 1}, {420, true, true}});
    // Zero divisors give a quotient of 0: critical(A) + 70 = 0 makes C = 0 (critical).
    auto no_critical = attacker();
    no_critical.critical = -70;
    // A draw of 50 is not critical with the usual divisor of 100, so getting the 305 of the
    // critical case shows the zero divisor at work.
    cases.push_back({"critical divisor 0", no_critical, defender(), 1, {25, 30, 50}, {305, true, true}});
    // avoid(A) = 0: S = 10 − 0 × 60 + 40 = 50.
    auto no_avoid = hard;
    no_avoid.avoid = 0;
    // The low first draw still hits because the avoid term vanishes, and the capped 300 appears
    // instead of a miss.
    cases.push_back({"pvp avoid divisor 0", no_avoid, frail, 1, {10, 100}, {300, false, false}});
    // defence(D) + 5 = 0: ST = 0, no stun.
    auto soft = defender();
    soft.defence = -5;
    // The draw of 1 makes the hit critical, yet the stun flag stays false, unlike in the ordinary
    // critical case.
    cases.push_back({"defence divisor 0", attacker(), soft, 1, {25, 30, 1}, {2047, true, false}});
    // Driving: the vehicle figures (hit 100, attack 300, critical 30; defence 40, avoid 30).
    auto driver = character(20);
    driver.is_driving = true;
    driver.vehicle_hit = 100;
    driver.vehicle_attack_power = 300;
    driver.vehicle_critical = 30;
    // A decoy: with is_driving set, the walking hit must not be read. The defence of 5000 below
    // plays the same part for the defender.
    driver.hit = 5000;
    auto vehicle = npc(10);
    vehicle.is_driving = true;
    vehicle.vehicle_defence = 40;
    vehicle.vehicle_avoid = 30;
    vehicle.defence = 5000;
    vehicle.resistance = 20;
    cases.push_back({"driving uses the vehicle figures", driver, vehicle, 1, {25, 30, 50}, {517, false, false}});
    return cases;
}

TEST(AttackFormulas, damage_follows_the_draws) {
    for (const auto& c : damage_cases()) {
        FixedDraws draws(c.draws);
        EXPECT_EQ(vosk_game_zarn::rules::damage(c.a, c.d, c.hit_count, draws.draw()), c.expected) << c.name;
        // Catches a formula that stops drawing early even when its amount happens to be right.
        EXPECT_EQ(draws.used(), draws.size()) << c.name;
    }
}

// Comparisons with NaN are false, so limits alone cannot be relied on to bring it into range. The
// expected amount is 0, not the floor of 5.
TEST(AttackFormulas, a_nan_multiplier_gives_0) {
    auto a = attacker();
    a.adjust.additional_damage_multiplier = std::numeric_limits<float>::quiet_NaN();
    FixedDraws draws({25, 30, 50});
    EXPECT_EQ(vosk_game_zarn::rules::damage(a, defender(), 1, draws.draw()).amount, 0u);
}

struct SkillCase {
    std::string name;
    AbilityValues a;
    AbilityValues d;
    // Goes into the skill's damage_type and selects the formula; 0 to 3 have one of their own.
    std::uint8_t kind;
    std::int32_t hit_count;
    std::vector<std::int32_t> draws;
    Damage expected;
};

// Caster: level 30, hit 80, attack 120, critical 40, intelligence 50, sense 40; skill power 50.
// Target: level 25, avoid 20, defence 30, resistance 25. L = 5.
AbilityValues caster() {
    AbilityValues a = character(30);
    a.hit = 80;
    a.attack_power = 120;
    a.critical = 40;
    a.intelligence = 50;
    a.sense = 40;
    return a;
}
// The category is the only difference between the two targets, so paired cases isolate the NPC and
// player rules.
AbilityValues target(DamageCategory category) {
    AbilityValues d = character(25);
    d.damage_category = category;
    d.avoid = 20;
    d.defence = 30;
    d.resistance = 25;
    // Keeps the player cap for skills, 0.45 of this or 45000, clear of the ordinary cases.
    d.max_health = 100000;
    return d;
}

std::vector<SkillCase> skill_cases() {
    std::vector<SkillCase> cases;
    const auto n = target(DamageCategory::Npc);
    const auto p = target(DamageCategory::Character);
    auto blind = caster();
    // Losing the 80 points of hit brings S down from the strong band to the medium one.
    blind.hit = 0;
    // Strong (S ≥ 20) with draws 40, 40, r30 = 15; kind 0: S = ((40 + (80 − 12)) + 50) × 53 / 90 = 93.0,
    // X = 10 × ((12.8 + 15 + 35) × (120 × 96) × 0.01) / (8 + 7.5 + 30 + 10) / 100 + 20 = 182.9.
    cases.push_back({"kind 0 strong", caster(), n, 0, 1, {40, 40, 15, 50}, {182, false, true}});
    // Kinds 0 to 3 run on the same fighters and draws, so the differing amounts come from the
    // formulas alone.
    cases.push_back({"kind 1 strong", caster(), n, 1, 1, {40, 40, 15, 50}, {346, false, true}});
    cases.push_back({"kind 2 strong", caster(), n, 2, 1, {40, 40, 15, 50}, {242, false, true}});
    cases.push_back({"kind 3 strong", caster(), n, 3, 1, {40, 40, 15, 50}, {342, false, true}});
    cases.push_back({"kind 0 pvp", caster(), p, 0, 1, {40, 40, 15, 50}, {99, false, true}});
    cases.push_back({"kind 1 pvp", caster(), p, 1, 1, {40, 40, 15, 50}, {174, false, true}});
    cases.push_back({"kind 2 pvp", caster(), p, 2, 1, {40, 40, 15, 50}, {210, false, true}});
    cases.push_back({"kind 3 pvp", caster(), p, 3, 1, {40, 40, 15, 50}, {184, false, true}});
    // Medium (M ≤ S < 20) with hit 0; kind 0: S = ((27 + −12) + 50) × 14 / 90 = 10.1,
    // X = (8 + 15 + 40) × (160 × 90) × 0.4 / (8 + 37.5 + 10) / 80 + 5 = 86.7.
    cases.push_back({"kind 0 medium", blind, n, 0, 1, {1, 27, 15, 50}, {86, false, true}});
    // The second draw changes with the kind, since each needs its own value to land S inside the
    // medium band.
    cases.push_back({"kind 1 medium", blind, n, 1, 1, {1, 45, 15, 50}, {94, false, true}});
    cases.push_back({"kind 2 medium", blind, n, 2, 1, {1, 26, 15, 50}, {70, false, true}});
    cases.push_back({"kind 3 medium", blind, n, 3, 1, {1, 1, 15, 50}, {66, false, true}});
    // Below the threshold: no r30 draw, X = 0, the floor 5 remains, stun from (r100 + 100) × 5 / 60 / 14.
    auto low = blind;
    low.hit = -40;
    low.level = 5;
    // The four kinds must agree here, because no kind's own formula contributes once S is below
    // the threshold.
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        cases.push_back(
            {"kind " + std::to_string(kind) + " below the threshold", low, n, kind, 1, {1, 1, 50}, {5, false, false}});
    }
    // A kind without a formula: only the r100 draw; the floor 5 and the stun test still apply.
    cases.push_back({"kind 4 has base damage 0", caster(), n, 4, 1, {50}, {5, false, false}});
    // The floor is applied before the hit count: 5 × 30 = 150, not a floor on the final product.
    cases.push_back({"kind 4 with hit count", caster(), n, 4, 30, {100}, {150, false, true}});
    // PVP caps at 0.45 of max_health 100: 45.
    auto frail = p;
    frail.max_health = 100;
    // Only max_health differs from the kind 0 player case, which gave 99 and a stun; the smaller
    // target takes 45 and no stun.
    cases.push_back({"pvp cap", caster(), frail, 0, 1, {40, 40, 15, 50}, {45, false, false}});
    auto strong = caster();
    strong.attack_power = 100000;
    // Three hits do not raise the limit to 6141, so 2047 holds after the hit count is applied.
    cases.push_back({"at most 2047", strong, n, 0, 3, {40, 40, 15, 1}, {2047, false, true}});
    auto boosted = caster();
    boosted.adjust.additional_damage_multiplier = 0.5f;
    // (182.94 × 0.5 + 182.94) × 2.
    cases.push_back({"multiplier and hit count", boosted, n, 0, 2, {40, 40, 15, 50}, {548, false, true}});
    return cases;
}

TEST(AttackFormulas, skill_damage_follows_the_draws) {
    for (const auto& c : skill_cases()) {
        vosk_data::SkillData skill;
        // Only the kind and the power are set; the skill's other fields stay at their defaults.
        skill.damage_type = c.kind;
        skill.power = 50;
        FixedDraws draws(c.draws);
        EXPECT_EQ(vosk_game_zarn::rules::skill_damage(c.a, c.d, skill, c.hit_count, draws.draw()), c.expected)
            << c.name;
        EXPECT_EQ(draws.used(), draws.size()) << c.name;
    }
}

} // namespace
