// A character's derived values, through the calculator. The expected numbers follow the rules by
// hand in single precision; where a value is not obvious the working is beside it.

#include <climits>

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using namespace vosk_data;
using vosk_game_common::AbilityValues;
using vosk_game_common::BasicStats;
using vosk_game_common::CharacterInfo;
using vosk_game_common::DamageType;
using vosk_game_common::Equipment;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Level;
using vosk_game_common::SkillList;
using vosk_game_common::SkillPage;
using vosk_game_common::StatusEffects;
using vosk_game_zarn_test::ItemTables;
using vosk_game_zarn_test::NpcTables;
using vosk_game_zarn_test::SkillTables;

// Takes the tables as they stand at the call. A test that adds a row or changes a field afterwards
// builds a new calculator before it expects the change to show. The NPC table is always built
// empty, since these tests only work out characters.
std::unique_ptr<vosk_game_zarn::AbilityValueCalculator> calculator(const ItemTables& items,
                                                                   const SkillTables& skills = {}) {
    return vosk_game_zarn::get_ability_value_calculator(items.build(), skills.build(), NpcTables{}.build());
}

// Only the job is set in the character info, so whatever else it holds stays at its default.
// Equipment, skills and status effects are empty unless given, which lets a test name just the
// inputs its numbers depend on.
AbilityValues calculate(const vosk_game_zarn::AbilityValueCalculator& calc, std::uint16_t job, std::uint32_t level,
                        const BasicStats& stats, const Equipment& equipment = {}, const SkillList& skills = {},
                        const StatusEffects& effects = {}) {
    CharacterInfo info;
    info.job = job;
    return calc.calculate(info, Level{level}, equipment, stats, skills, effects);
}

// The figures worked out for levels 10 and 11 rest on these six numbers, for instance 14 × 4 = 56
// in each mana value. Changing one of them means reworking those expected values.
const BasicStats plain_stats{
    .strength = 10, .dexterity = 10, .intelligence = 14, .concentration = 16, .charm = 18, .sense = 20};

// The type of the index picks the array: an EquipmentIndex writes to the worn items, a
// VehiclePartIndex to the vehicle parts. The two enums can both have a Body, so the index has to
// keep its enum type until the cast here.
void set(Equipment& e, EquipmentIndex index, EquipmentItem item) {
    e.equipped_items[static_cast<std::size_t>(index)] = item;
}
void set(Equipment& e, VehiclePartIndex index, EquipmentItem item) {
    e.equipped_vehicle[static_cast<std::size_t>(index)] = item;
}
// Life comes before durability here, the reverse of the order inside EquipmentItem, so item(type,
// 5, 0, 40) is an item with life 0 and durability 40. A life of 0 is what the tests call broken;
// the default of 100 gives an intact item.
EquipmentItem item(ItemType type, std::size_t number, std::uint16_t life = 100, std::uint8_t durability = 0,
                   std::uint8_t grade = 0) {
    return EquipmentItem{.item = {type, number}, .durability = durability, .life = life, .grade = grade};
}

// Pins every fallback at once: no item rows, nothing worn, and a job that takes the constants for
// jobs outside the table. In the workings T(x) cuts the fraction off toward zero, so 22.75 becomes
// 22 and −84.6 becomes −84.
TEST(CharacterAbilityValues, nothing_equipped_and_a_job_outside_the_table) {
    const auto calc = calculator(ItemTables{});
    const AbilityValues v = calculate(*calc, 0, 10, plain_stats);
    // The whole struct is compared at the end, so a field not set below must come out at its
    // default. A value that the calculator newly fills in for a bare character has to be added
    // here too.
    AbilityValues expected;
    expected.level = 10;
    expected.walk_speed = 200.0f;
    expected.run_speed = 102.0f; // (10 + 500) × 20 / 100
    expected.vehicle_move_speed = 200.0f;
    expected.strength = 10;
    expected.dexterity = 10;
    expected.intelligence = 14;
    expected.concentration = 16;
    expected.charm = 18;
    expected.sense = 20;
    expected.max_health = 196; // (10 + 12) × 8 + 10 × 2
    expected.max_mana = 98;    // T(14 × 3.0) + 14 × 4
    expected.attack_damage_type = DamageType::Physical;
    expected.attack_power = 10; // T(10 × 0.2 + (10 × 0.3 + 10 × 0.5))
    expected.attack_speed = 300;
    // A weapon row's range has 120 added to it, as 30 gives 150 and 80 gives 200 in the tests
    // below. A range of 0 would therefore give 120, so 190 is a separate result for a missing row.
    // The vehicle range further down is the plain 120.
    expected.attack_range = 190;
    // The 26 is concentration plus 10. This is the form without a usable weapon; with one, the
    // weapon's quality and durability enter instead, as in the bow test.
    expected.hit = 28;                  // 26 × 0.5 + 15
    expected.defence = 22;              // T(25 × 0.7 + 15 × 0.35)
    expected.resistance = 31;           // T(19 × 0.6 + 25 × 0.8)
    expected.critical = 27;             // T(20 + 36 × 0.2)
    expected.avoid = 12;                // T((19 + 3 + 10) × 0.4)
    expected.vehicle_attack_power = 46; // 10 × 3 + 16
    expected.vehicle_attack_range = 120;
    expected.vehicle_attack_speed = 300;
    expected.vehicle_defence = 22;
    expected.vehicle_critical = 19; // 20 × 0.8 + 10 × 0.3
    expected.vehicle_avoid = 21;    // 20 × 0.8 + 10 × 0.5
    // Level × 5 and strength × 6 on top of 1100. The full character shows the same factors, with
    // 150 for level 30 and 378 for strength 63.
    expected.max_weight = 1210;     // 1100 + 50 + 60
    EXPECT_EQ(v, expected);
}

// Health is (LV + K1) × K2 + STR × 2, and mana is T((LV + K3) × F1) + INT × 4, with the constants
// chosen by the job. Some jobs get fixed bonuses as well, 300 of them on health.
TEST(CharacterAbilityValues, job_constants_and_bonuses) {
    const auto calc = calculator(ItemTables{});
    // Job 121: (LV − 3) × 14 + STR × 2 + 300; mana T(LV × 4.5) + INT × 4; defence, resistance and
    // attack get 25, 20 and 30.
    const AbilityValues v = calculate(*calc, 121, 10, plain_stats);
    EXPECT_EQ(v.max_health, 7 * 14 + 20 + 300);
    EXPECT_EQ(v.max_mana, 45 + 56);
    // The bonus is a whole number on top of the finished value: the bare character's 22.75 becomes
    // 22 and then 47. The same 25 goes to the vehicle defence, while 30 goes to the attack power
    // on foot and in the vehicle.
    EXPECT_EQ(v.defence, 22 + 25);
    EXPECT_EQ(v.vehicle_defence, 22 + 25);
    EXPECT_EQ(v.resistance, 31 + 20);
    EXPECT_EQ(v.attack_power, 10 + 30);
    EXPECT_EQ(v.vehicle_attack_power, 46 + 30);
    // Job 111 has no bonus: (10 + 7) × 12 + 20; T(13 × 4.0) + 56.
    const AbilityValues w = calculate(*calc, 111, 10, plain_stats);
    EXPECT_EQ(w.max_health, 224);
    EXPECT_EQ(w.max_mana, 108);
    EXPECT_EQ(w.defence, 22);
    // Job 221: K3 = −7 and F1 = 7.0: T(3 × 7.0) + 56.
    EXPECT_EQ(calculate(*calc, 221, 10, plain_stats).max_mana, 77);
}

// Row 0 is what the calculator reads when a hand or foot slot gives it no usable row. It supplies
// speed, range and damage type, but the attack power and hit of an empty hand still come from the
// unarmed formulas.
TEST(CharacterAbilityValues, weapon_row_0_serves_an_empty_hand_and_feet_row_0_bare_feet) {
    ItemTables t;
    auto& fist = t.add<ItemType::Weapon>(0);
    fist.attack_speed = 20;
    fist.attack_range = 30;
    // This flag alone turns the damage type from the Physical of the bare character to Magic, so
    // it is read from row 0 even though no weapon is worn.
    fist.flag_37 = true;
    // Feet add 20 to the row's move speed, giving 60 here. Without a row 0 the speed counts as 0
    // and only the 20 remains, which is the 102 of the first test.
    t.add<ItemType::Feet>(0).move_speed = 40;
    const auto calc = calculator(t);
    const AbilityValues v = calculate(*calc, 0, 10, plain_stats);
    EXPECT_EQ(v.attack_speed, 60); // 1500 / 25
    EXPECT_EQ(v.attack_range, 150);
    EXPECT_EQ(v.attack_damage_type, DamageType::Magic);
    EXPECT_EQ(v.attack_power, 10); // unarmed
    EXPECT_EQ(v.hit, 28);
    EXPECT_EQ(v.run_speed, 306.0f); // (10 + 500) × (40 + 20) / 100

    // Feet whose row is missing, or which are broken, walk on row 0 too.
    Equipment e;
    set(e, EquipmentIndex::Feet, item(ItemType::Feet, 9));
    EXPECT_EQ(calculate(*calc, 0, 10, plain_stats, e).run_speed, 306.0f);
    // The slot already names row 9, so adding the row is enough to change the result without
    // touching the equipment. The calculator made earlier is left alone and a second one is built
    // from the extended tables.
    t.add<ItemType::Feet>(9).move_speed = 90;
    const auto with_boots = calculator(t);
    EXPECT_EQ(calculate(*with_boots, 0, 10, plain_stats, e).run_speed, 561.0f); // 510 × 110 / 100
    set(e, EquipmentIndex::Feet, item(ItemType::Feet, 9, 0));
    EXPECT_EQ(calculate(*with_boots, 0, 10, plain_stats, e).run_speed, 306.0f);
}

// Life 0 takes away only what the weapon adds to attack power and hit. Speed, range and damage
// type are read from the row whatever the life, so the two groups must not share one check for a
// broken weapon.
TEST(CharacterAbilityValues, a_broken_weapon_still_gives_speed_range_and_damage_type) {
    ItemTables t;
    auto& sword = t.add<ItemType::Weapon>(5);
    sword.item_data.class_ = ItemClass::Class211;
    // Must not show in the result: an intact sword would bring this 60 into the attack power,
    // whereas the broken one leaves the unarmed 10.
    sword.attack_power = 60;
    sword.attack_speed = 7;
    sword.attack_range = 80;
    const auto calc = calculator(t);
    Equipment e;
    set(e, EquipmentIndex::Weapon, item(ItemType::Weapon, 5, 0, 40));
    const AbilityValues v = calculate(*calc, 0, 10, plain_stats, e);
    EXPECT_EQ(v.attack_speed, 125); // 1500 / 12
    EXPECT_EQ(v.attack_range, 200);
    EXPECT_EQ(v.attack_power, 10); // unarmed
    EXPECT_EQ(v.hit, 28);          // weaponless
    // An attack speed of −5 would divide by 0: as a missing row, 300.
    sword.attack_speed = -5;
    // The divisor is the row's speed plus 5, so −5 is the one value that makes it 0. The check has
    // to come before the division, because the result is converted to an integer and an infinite
    // quotient has no integer value.
    EXPECT_EQ(calculate(*calculator(t), 0, 10, plain_stats, e).attack_speed, 300);
}

// Follows one bow through range, speed, power and hit, with the ammunition's quality and a passive
// skill feeding in. The base speed is 1500 / (10 + 5) = 100, so the skill's percentage can be read
// directly as points.
TEST(CharacterAbilityValues, bow_with_arrows_and_passive_attack_speed) {
    ItemTables t;
    auto& bow = t.add<ItemType::Weapon>(9);
    bow.item_data.class_ = ItemClass::Class231;
    bow.item_data.quality = 10;
    bow.attack_power = 30;
    bow.attack_speed = 10;
    bow.attack_range = 500;
    // Arrows are material items, and their quality enters the attack power at half weight: 20 ×
    // 0.5 = 10 beside the bow's own 30.
    t.add<ItemType::Material>(4).item_data.quality = 20;
    SkillTables s;
    auto& archery = s.add(1);
    archery.add_ability[0] =
        SkillAddAbility{.rate = 0, .value = 15, .ability_type = AbilityType::PassiveAttackSpeedBow};
    // A non-zero rate adds only to the rates, even with a value.
    archery.add_ability[1] =
        SkillAddAbility{.rate = 20, .value = 1000, .ability_type = AbilityType::PassiveAttackSpeedBow};
    SkillList skills;
    // Passive skills are read from a page whose first argument is 2. The skill goes into slot 1
    // with slot 0 left empty, so the search has to pass over a gap instead of stopping at it.
    skills.pages.emplace_back(2, 3);
    skills.pages.back().skills[1] = SkillId(1);
    Equipment e;
    set(e, EquipmentIndex::Weapon, item(ItemType::Weapon, 9, 100, 50));
    e.equipped_ammo[static_cast<std::size_t>(AmmoIndex::Arrow)] =
        vosk_game_common::StackableItem{.item = {ItemType::Material, 4}, .quantity = 99};
    const AbilityValues v = calculate(*calculator(t, s), 0, 10, plain_stats, e, skills);
    EXPECT_EQ(v.attack_range, 620);
    EXPECT_EQ(v.passive_attack_speed, 35); // 15 + 20 / 100 × 100
    EXPECT_EQ(v.attack_speed, 135);
    // ((20 × 0.03 + 10 × 0.04 + 29) / 30) × (30 + 20 × 0.5 + 8) + (2 + (2 + 6.2) + 20) = 78.2
    EXPECT_EQ(v.attack_power, 78);
    // The weapon's durability 50 and quality 10 replace the fixed 15 of the weaponless form, and
    // the factor on concentration plus 10 rises from 0.5 to 0.8. The sum is 66.8, cut to 66.
    EXPECT_EQ(v.hit, 66); // 50 × 0.8 + (10 × 0.6 + 26 × 0.8)
}

// Stats 50/40/30/35/10/25 at level 30, a weapon of attack power 60 in each class, arrows,
// bullets and throwing ammunition of qualities 20, 30 and 40, and a passive value on every
// attack-power field (unarmed 100, one-handed 200, two-handed 300, bow 400, gun 500, staff and wand
// 600, automatic bow 700, katar and pair 800), so that the value added tells the field used.
TEST(CharacterAbilityValues, attack_power_by_weapon_class) {
    struct Case {
        ItemClass class_;
        std::int32_t attack_power;
    };
    // Classes can share a base and differ in the field, or the other way round. Class231 and
    // Class271 both have 142 before the passive, while Class233 has a base of its own, 207, and
    // still takes the gun's 500.
    const Case cases[] = {
        {ItemClass::Class211, 306}, // 60 × ((2.5 + 29) / 30) + (6 + 37.5) = 106.5, + 200
        {ItemClass::Class212, 306},
        {ItemClass::Class221, 406}, // the same base, + 300
        {ItemClass::Class222, 406},
        {ItemClass::Class223, 406},
        {ItemClass::Class231, 542}, // ((0.75 + 1.6 + 29) / 30) × (60 + 10 + 8) + (6 + (10 + 24.8) + 20)
        {ItemClass::Class271, 842}, // the same base, + 700
        {ItemClass::Class232, 659}, // ((1.25 + 1.05 + 29) / 30) × (60 + 18 + 8) + (6 + (17.5 + 16) + 30)
        {ItemClass::Class253, 659},
        {ItemClass::Class233, 707}, // ((1.25 + 1.4 + 29) / 30) × (60 + 40 + 12) + (6 + (17.5 + 26) + 40)
        {ItemClass::Class241, 699}, // 60 × ((1.5 + 29) / 30) + (6 + (12 + 20)) = 99
        {ItemClass::Class242, 687}, // 60 × ((2.5 + 26) / 27) + (6 + 18) = 87.33
        {ItemClass::Class251, 911}, // 60 × ((2 + 20) / 21) + (6 + (22 + 21)) = 111.86
        {ItemClass::Class252, 917}, // 60 × ((2 + 25) / 26) + (6 + (18 + 31.5)) = 117.81
        {ItemClass::Class261, 143}, // unarmed: 6 + (12 + 25) = 43, + 100
        {ItemClass::Class262, 143},
    };
    SkillTables s;
    using A = AbilityType;
    // A skill record holds two abilities, so eight fields fit into four skills. No rate is given,
    // which makes each value a fixed amount that does not depend on the base.
    const auto passive = [&](std::uint16_t id, A first, std::int32_t first_value, A second, std::int32_t second_value) {
        s.add(id).add_ability = {SkillAddAbility{.value = first_value, .ability_type = first},
                                 SkillAddAbility{.value = second_value, .ability_type = second}};
    };
    passive(1, A::PassiveAttackPowerUnarmed, 100, A::PassiveAttackPowerOneHanded, 200);
    passive(2, A::PassiveAttackPowerTwoHanded, 300, A::PassiveAttackPowerBow, 400);
    passive(3, A::PassiveAttackPowerGun, 500, A::PassiveAttackPowerStaffWand, 600);
    passive(4, A::PassiveAttackPowerAutoBow, 700, A::PassiveAttackPowerKatarPair, 800);
    SkillList skills;
    skills.pages.emplace_back(2, 4);
    for (std::uint16_t i = 0; i < 4; ++i) {
        skills.pages.back().skills[i] = SkillId(i + 1);
    }
    Equipment e;
    // All three ammunition slots are filled in every case, so the class has to pick the right one.
    // A Class231 bow that read the bullets of quality 30 would use 83 in place of 78 and give 547,
    // not 542.
    const auto ammo = [&](AmmoIndex slot, std::size_t number) {
        e.equipped_ammo[static_cast<std::size_t>(slot)] =
            vosk_game_common::StackableItem{.item = {ItemType::Material, number}, .quantity = 10};
    };
    ammo(AmmoIndex::Arrow, 1);
    ammo(AmmoIndex::Bullet, 2);
    ammo(AmmoIndex::Throw, 3);
    set(e, EquipmentIndex::Weapon, item(ItemType::Weapon, 1));
    const BasicStats stats{.strength = 50, .dexterity = 40, .intelligence = 30, .concentration = 35, .sense = 25};
    for (const Case& c : cases) {
        // The item tables are made afresh for each class, while the skills and equipment are
        // shared. Row 1 of the weapon table thus changes its class without any change to what the
        // character wears.
        ItemTables t;
        t.add<ItemType::Material>(1).item_data.quality = 20;
        t.add<ItemType::Material>(2).item_data.quality = 30;
        t.add<ItemType::Material>(3).item_data.quality = 40;
        auto& weapon = t.add<ItemType::Weapon>(1);
        weapon.item_data.class_ = c.class_;
        weapon.attack_power = 60;
        EXPECT_EQ(calculate(*calculator(t, s), 0, 30, stats, e, skills).attack_power, c.attack_power)
            << enum_name(c.class_);
    }
}

// The base attack speed 1500 / (8 + 5) = 115.38 keeps its fraction: with a bow rate of 50 the
// attack speed is T(57.69 + 115.38) = 173, where a truncated base would give 172.
TEST(CharacterAbilityValues, attack_speed_takes_the_passive_field_of_its_weapon_kind) {
    struct Case {
        ItemClass class_;
        std::int32_t passive_attack_speed;
        std::int32_t attack_speed;
    };
    const Case cases[] = {
        {ItemClass::Class231, 57, 173}, // bow: rate 50
        {ItemClass::Class232, 36, 152}, // gun: 2 + 0.3 × 115.38; a truncated base gives 151
        {ItemClass::Class233, 36, 152}, {ItemClass::Class251, 26, 141}, // pair: 3 + 0.2 × 115.38
        {ItemClass::Class252, 26, 141}, {ItemClass::Class271, 0, 115},  // no passive field
        {ItemClass::Class211, 0, 115},
    };
    SkillTables s;
    using A = AbilityType;
    // Gun and pair each have their rate and their value in different skills, so the result needs
    // the sums over all passive skills first. Only then is the rate applied to the base speed.
    s.add(1).add_ability = {SkillAddAbility{.rate = 50, .ability_type = A::PassiveAttackSpeedBow},
                            SkillAddAbility{.rate = 30, .ability_type = A::PassiveAttackSpeedGun}};
    s.add(2).add_ability = {SkillAddAbility{.value = 2, .ability_type = A::PassiveAttackSpeedGun},
                            SkillAddAbility{.rate = 20, .ability_type = A::PassiveAttackSpeedPair}};
    s.add(3).add_ability = {SkillAddAbility{.value = 3, .ability_type = A::PassiveAttackSpeedPair}, std::nullopt};
    SkillList skills;
    skills.pages.emplace_back(2, 3);
    for (std::uint16_t i = 0; i < 3; ++i) {
        skills.pages.back().skills[i] = SkillId(i + 1);
    }
    Equipment e;
    set(e, EquipmentIndex::Weapon, item(ItemType::Weapon, 1));
    for (const Case& c : cases) {
        ItemTables t;
        auto& weapon = t.add<ItemType::Weapon>(1);
        weapon.item_data.class_ = c.class_;
        weapon.attack_speed = 8;
        const AbilityValues v = calculate(*calculator(t, s), 0, 10, plain_stats, e, skills);
        // The reported passive speed is cut on its own, but the attack speed uses it uncut. For a
        // bow, 57.69 is reported as 57, yet the total is T(57.69 + 115.38) = 173; adding the two
        // cut numbers would give 172.
        EXPECT_EQ(v.passive_attack_speed, c.passive_attack_speed) << enum_name(c.class_);
        EXPECT_EQ(v.attack_speed, c.attack_speed) << enum_name(c.class_);
    }
}

// Level 11, STR 10, INT 14: health (11 + K1) × K2 + 20 (+ 300 with the bonus), mana
// T((11 + K3) × F1) + 56; the bonus jobs also get 25 defence, 20 resistance and 30 attack power.
TEST(CharacterAbilityValues, every_job_row) {
    struct Case {
        std::uint16_t job;
        std::int32_t max_health;
        std::int32_t max_mana;
        bool bonus;
    };
    const Case cases[] = {
        {111, 236, 112, false}, // 18 × 12 + 20; T(14 × 4.0) + 56
        {121, 432, 105, true},  // 8 × 14 + 20 + 300; T(11 × 4.5) + 56
        {122, 489, 81, true},   // 13 × 13 + 20 + 300; T(5 × 5.0) + 56
        {211, 240, 122, false}, // 22 × 10 + 20; T(11 × 6.0) + 56
        {221, 540, 84, true},   // 22 × 10 + 20 + 300; T(4 × 7.0) + 56
        {222, 496, 101, true},  // 16 × 11 + 20 + 300; T(7 × 6.5) + 56
        {311, 251, 116, false}, // 21 × 11 + 20; T(15 × 4.0) + 56
        {321, 489, 116, true},  // 13 × 13 + 20 + 300; T(15 × 4.0) + 56
        {322, 562, 105, true},  // 22 × 11 + 20 + 300; T(11 × 4.5) + 56
        {411, 250, 112, false}, // 23 × 10 + 20; T(14 × 4.0) + 56
        {421, 560, 112, true},  // 24 × 10 + 20 + 300; T(14 × 4.0) + 56
        {422, 507, 105, true},  // 17 × 11 + 20 + 300; T(11 × 4.5) + 56
        {0, 204, 101, false},   // any other job: 23 × 8 + 20; T(15 × 3.0) + 56
        {412, 204, 101, false},
    };
    const auto calc = calculator(ItemTables{});
    // Job 0 has no bonus, so it is the baseline for the three differences below. The table then
    // needs no figures of its own for defence, resistance and attack power, and a change to those
    // formulas leaves it valid.
    const AbilityValues plain = calculate(*calc, 0, 11, plain_stats);
    for (const Case& c : cases) {
        const AbilityValues v = calculate(*calc, c.job, 11, plain_stats);
        EXPECT_EQ(v.max_health, c.max_health) << c.job;
        EXPECT_EQ(v.max_mana, c.max_mana) << c.job;
        const std::int32_t bonus = c.bonus ? 1 : 0;
        EXPECT_EQ(v.defence, plain.defence + 25 * bonus) << c.job;
        EXPECT_EQ(v.resistance, plain.resistance + 20 * bonus) << c.job;
        EXPECT_EQ(v.attack_power, plain.attack_power + 30 * bonus) << c.job;
    }
}

// Rates on mana, recovery, run speed, mana saving, drop rate and carrying weight. The sums with a
// rate are single precision up to their truncation, so a rate that lowers a value does not round it
// twice.
TEST(CharacterAbilityValues, passive_rates_scale_their_bases_in_single_precision) {
    ItemTables t;
    auto& feet = t.add<ItemType::Feet>(1);
    // With the 20 that is added for feet this makes 63, and 510 × 63 / 100 = 321.3. The fraction
    // is wanted, as the passive rate then has to work on an uncut base.
    feet.move_speed = 43;
    feet.item_data.add_ability = {{AbilityType::RecoverMana, 30}, {AbilityType::SaveMana, 10}};
    auto& ring = t.add<ItemType::Jewellery>(2).item_data;
    ring.add_ability = {{AbilityType::RecoverHealth, 25}, {AbilityType::DropRate, 10}};
    auto& pack = t.add<ItemType::Back>(3).item_data;
    pack.class_ = ItemClass::Class162;
    pack.add_ability = {{AbilityType::Weight, 541}};
    SkillTables s;
    using A = AbilityType;
    const auto rate = [](A type, std::int32_t value) { return SkillAddAbility{.rate = value, .ability_type = type}; };
    const auto value = [](A type, std::int32_t v) { return SkillAddAbility{.value = v, .ability_type = type}; };
    s.add(1).add_ability = {rate(A::PassiveMaxMana, 15), value(A::PassiveMaxMana, 5)};
    s.add(2).add_ability = {rate(A::PassiveRecoverMana, 50), value(A::PassiveRecoverMana, 4)};
    s.add(3).add_ability = {rate(A::PassiveRecoverHealth, 30), value(A::PassiveRecoverHealth, 2)};
    s.add(4).add_ability = {rate(A::PassiveMoveSpeed, 10), value(A::PassiveMoveSpeed, 5)};
    // Negative rates make the moment of truncation visible. The equipment gives 10 to each of
    // these two, so −35 percent is −3.5, and cutting that toward zero before adding would leave
    // the result one too high.
    s.add(5).add_ability = {rate(A::PassiveSaveMana, -35), rate(A::PassiveDropRate, -35)};
    s.add(6).add_ability = {value(A::PassiveDropRate, 3), rate(A::PassiveWeight, -15)};
    s.add(7).add_ability = {value(A::PassiveWeight, 300), std::nullopt};
    SkillList skills;
    skills.pages.emplace_back(2, 7);
    for (std::uint16_t i = 0; i < 7; ++i) {
        skills.pages.back().skills[i] = SkillId(i + 1);
    }
    Equipment e;
    set(e, EquipmentIndex::Feet, item(ItemType::Feet, 1));
    set(e, EquipmentIndex::Ring, item(ItemType::Jewellery, 2));
    set(e, EquipmentIndex::Back, item(ItemType::Back, 3));
    const AbilityValues v = calculate(*calculator(t, s), 0, 10, plain_stats, e, skills);
    EXPECT_EQ(v.max_mana, 117);                 // MPB 98: T(98 × 0.15) + 5 + 98
    EXPECT_EQ(v.additional_mana_recovery, 19);  // T(30 × 0.5) + 4
    EXPECT_EQ(v.additional_health_recovery, 9); // T(25 × 0.3) + 2
    // Run speed stays a float and is compared exactly, not within a tolerance. Grouping the terms
    // in another order can change the last bit and fail the test.
    EXPECT_EQ(v.run_speed, 358.43f);            // RSB = 510 × 63 / 100 = 321.3; (0.1 × 321.3 + 5) + 321.3
    EXPECT_EQ(v.save_mana, 6);                  // T((0 − 35 × 10 / 100) + 10); 7 if −3.5 were truncated first
    // The inner sum is −0.5 and must stay so until the 10 is added: T(9.5) = 9. Cutting −0.5 first
    // would give 0 and a result of 10.
    EXPECT_EQ(v.drop_rate, 9);                  // T((3 − 3.5) + 10)
    // Rate and value are summed before the cut: −262.65 + 300 = 37.35, so 37. Cutting −262.65 to
    // −262 first would give 38.
    EXPECT_EQ(v.max_weight, 1751 + 37);         // 1100 + 50 + 60 + 541, + T(−15 × 1751 / 100 + 300)
}

// A sum with a constant inside a single-precision term is itself single precision: at the top of
// the 32-bit range it does not wrap to a negative number.
TEST(CharacterAbilityValues, sums_inside_single_precision_terms_do_not_wrap) {
    BasicStats stats = plain_stats;
    // Large enough that concentration + 10 passes the 32-bit limit: 2147483642 + 10 would wrap in
    // integers. As a single-precision number it rounds to 2147483648.
    stats.concentration = INT_MAX - 5;
    const AbilityValues v = calculate(*calculator(ItemTables{}), 0, 30, stats);
    // Half of 2147483648 is 1073741824. Neighbouring floats are 128 apart there, so the added 15
    // is lost in rounding.
    EXPECT_EQ(v.hit, 1073741824);               // (CON + 10) × 0.5 + 15
    // The factor 0.2 as a float is slightly above 0.2, so the product is 429496736. Floats are 32
    // apart at this size, and adding 20 rounds up to the next one, 429496768.
    EXPECT_EQ(v.critical, 429496768);           // 20 + (CON + 20) × 0.2
    EXPECT_EQ(v.vehicle_attack_power, INT_MAX); // T(30 × 3 + CON) saturates
}

// Job 121, level 30, stats 50/40/30/35/10/25, a graded one-handed sword with a gem, armour (the
// body broken), feet, a carrying back item, a shield, a ring, four vehicle parts and four passive
// skills.
struct FullCharacter {
    ItemTables items;
    SkillTables skills;
    Equipment equipment;
    SkillList skill_list;

    FullCharacter() {
        items.grade(1) = {.attack = 1, .hit = 1, .defence = 1, .resistance = 1};
        // Grade 2 is worn by the sword and by the broken body armour. Its attack of 4 and hit of 3
        // therefore count through the sword, while its defence of 5 must not appear in the total.
        items.grade(2) = {.attack = 4, .hit = 3, .defence = 5, .resistance = 2};
        auto& sword = items.add<ItemType::Weapon>(5);
        sword.item_data.class_ = ItemClass::Class211;
        sword.item_data.quality = 50;
        sword.item_data.add_ability.push_back({AbilityType::Attack, 10});
        sword.attack_power = 60;
        sword.attack_speed = 7;
        sword.attack_range = 80;
        auto& gem = items.add<ItemType::Gem>(3);
        gem.gem_add_ability.push_back({AbilityType::Strength, 5});
        gem.gem_add_ability.push_back({AbilityType::Hit, 7});
        auto& head = items.add<ItemType::Head>(2).item_data;
        head.defence = 20;
        head.resistance = 10;
        head.add_ability.push_back({AbilityType::MaxHealth, 100});
        auto& body = items.add<ItemType::Body>(3).item_data;
        body.defence = 40;
        // This ability counts although the armour is broken: it is the leading 15 in the defence
        // working. Life 0 removes only the row's own defence of 40 and the grade's 5.
        body.add_ability.push_back({AbilityType::Defence, 15});
        auto& feet = items.add<ItemType::Feet>(4);
        feet.move_speed = 60;
        feet.item_data.defence = 5;
        feet.item_data.add_ability.push_back({AbilityType::RecoverHealth, 20});
        feet.item_data.add_ability.push_back({AbilityType::SaveMana, 10});
        auto& back = items.add<ItemType::Back>(6);
        back.move_speed = 10;
        back.item_data.class_ = ItemClass::Class162;
        back.item_data.add_ability.push_back({AbilityType::Weight, 122});
        auto& shield = items.add<ItemType::SubWeapon>(7).item_data;
        shield.class_ = ItemClass::Class261;
        shield.defence = 30;
        shield.resistance = 5;
        auto& necklace = items.add<ItemType::Jewellery>(9).item_data;
        necklace.add_ability.push_back({AbilityType::DropRate, 10});
        auto& ring = items.add<ItemType::Jewellery>(8).item_data;
        ring.add_ability.push_back({AbilityType::Critical, 4});
        ring.add_ability.push_back({AbilityType::PassiveHit, 3}); // not an equipment type: ignored
        // The engine's 15 and the leg's 20 are multiplied and divided by 10, giving 30 for the
        // vehicle's speed. The frame's Speed ability adds its 30 after that and leaves the run
        // speed on foot alone.
        items.add<ItemType::Vehicle>(1).value_33 = 15;
        items.add<ItemType::Vehicle>(2).value_33 = 20;
        auto& arms = items.add<ItemType::Vehicle>(3);
        // The range becomes 300 + 120 = 420, the 70 goes into the vehicle's attack power, and the
        // 10 is the divisor of its attack speed before 5 is added.
        arms.value_35 = 300;
        arms.value_36 = 70;
        arms.value_37 = 10;
        arms.item_data.value_15 = 50;
        arms.item_data.add_ability.push_back({AbilityType::Hit, 8});
        arms.item_data.add_ability.push_back({AbilityType::Critical, 2});
        auto& frame = items.add<ItemType::Vehicle>(4).item_data;
        frame.add_ability.push_back({AbilityType::Attack, 5});
        frame.add_ability.push_back({AbilityType::Speed, 30});

        auto sword_item = item(ItemType::Weapon, 5, 500, 40, 2);
        // The gem is given by its row number in the Gem table. Row 3 brings strength 5 and hit 7,
        // and the strength also feeds health, attack power, defence and weight.
        sword_item.gem = 3;
        sword_item.is_appraised = true;
        set(equipment, EquipmentIndex::Weapon, sword_item);
        set(equipment, EquipmentIndex::Head, item(ItemType::Head, 2, 100, 30, 1));
        set(equipment, EquipmentIndex::Body, item(ItemType::Body, 3, 0, 50, 2));
        set(equipment, EquipmentIndex::Feet, item(ItemType::Feet, 4, 10, 20));
        set(equipment, EquipmentIndex::Back, item(ItemType::Back, 6, 50, 10));
        set(equipment, EquipmentIndex::SubWeapon, item(ItemType::SubWeapon, 7, 100, 25));
        set(equipment, EquipmentIndex::Ring, item(ItemType::Jewellery, 8));
        set(equipment, EquipmentIndex::Necklace, item(ItemType::Jewellery, 9));
        set(equipment, VehiclePartIndex::Engine, item(ItemType::Vehicle, 1));
        set(equipment, VehiclePartIndex::Leg, item(ItemType::Vehicle, 2));
        set(equipment, VehiclePartIndex::Arms, item(ItemType::Vehicle, 3));
        set(equipment, VehiclePartIndex::Body, item(ItemType::Vehicle, 4, 100, 0, 1));

        // The braces in the calls below fill rate, value and ability type in that order, so {10,
        // 99, ...} is a rate of 10 whose 99 is ignored, and {0, 12, ...} is a fixed 12.
        const auto passive = [&](std::uint16_t id, SkillAddAbility first, SkillAddAbility second) {
            auto& skill = skills.add(id);
            skill.add_ability = {first, second};
        };
        using A = AbilityType;
        passive(10, {0, 12, A::PassiveAttackPowerOneHanded}, {10, 99, A::PassiveDefence});
        passive(11, {0, 5, A::PassiveMoveSpeed}, {20, 0, A::PassiveWeight});
        passive(12, {0, 8, A::Strength}, {0, 3, A::PassiveShieldDefence});
        passive(14, {50, 0, A::PassiveRecoverHealth}, {0, 6, A::PassiveRecoverHealth});
        // The amounts are far larger than the rest on purpose of being noticed: counted even once,
        // this skill would push strength past 1000 and change health, attack power, defence and
        // weight with it.
        passive(13, {0, 1000, A::Strength}, {0, 1000, A::PassiveDefence});
        passive(15, {50, 0, A::PassiveDropRate}, {0, 3, A::PassiveDropRate});
        // Skill 13 sits on an active page and on a second passive page: neither counts.
        skill_list.pages.emplace_back(1, 2);
        skill_list.pages.back().skills[0] = SkillId(13);
        skill_list.pages.emplace_back(2, 8);
        // This reference is finished with before the next page is added, because adding to a
        // vector may move its elements. Slots 1 and 5 stay empty, so gaps between passive skills
        // are covered as well.
        auto& slots = skill_list.pages.back().skills;
        slots[0] = SkillId(10);
        slots[2] = SkillId(11);
        slots[3] = SkillId(99); // no record
        slots[4] = SkillId(12);
        slots[7] = SkillId(14);
        slots[6] = SkillId(15);
        skill_list.pages.emplace_back(2, 1);
        skill_list.pages.back().skills[0] = SkillId(13);
    }
};

TEST(CharacterAbilityValues, full_equipment_skills_and_vehicle) {
    const FullCharacter c;
    StatusEffects effects;
    StatusEffectData might;
    might.status_effect_type = StatusEffectType::IncreaseAttackPower;
    // The effect has to be in place for the rest to mean anything, so a refusal ends the test
    // here. Its end lies an hour ahead, well beyond the run of the test.
    ASSERT_TRUE(effects.apply_status_effect(might, std::chrono::steady_clock::now() + std::chrono::hours(1), 40));
    // Has to exist before the calculation, since the message about the ring's PassiveHit is logged
    // while the equipment is being added up.
    vosk_core::LogCapture log;
    const AbilityValues v =
        calculate(*calculator(c.items, c.skills), 121, 30,
                  {.strength = 50, .dexterity = 40, .intelligence = 30, .concentration = 35, .charm = 10, .sense = 25},
                  c.equipment, c.skill_list, effects);
    // The status effects only fill `adjust`; the figures themselves stay as computed.
    EXPECT_EQ(v.adjust, vosk_game_common::ability_values_adjust(effects));
    EXPECT_EQ(v.adjust.attack_power, 40);
    EXPECT_EQ(log.count("Item has unimplemented ability type PassiveHit"), 1u);
    // STR 50 + gem 5 + passive 8.
    EXPECT_EQ(v.strength, 63);
    EXPECT_EQ(v.dexterity, 40);
    // (30 − 3) × 14 + 63 × 2 + 100 + 300.
    EXPECT_EQ(v.max_health, 904);
    EXPECT_EQ(v.max_mana, 255); // T(30 × 4.5) + 30 × 4
    // T(20 × 50 / 100) + 6: the equipment's recovery only through the rate.
    EXPECT_EQ(v.additional_health_recovery, 16);
    EXPECT_EQ(v.additional_mana_recovery, 0);
    // APB = (4 + 60) × ((63 × 0.05 + 29) / 30) + (6 + 47.25) = 121.84; + 10 attack, + 12 passive,
    // + 30 bonus.
    EXPECT_EQ(v.attack_power, 173);
    EXPECT_EQ(v.attack_speed, 125);
    EXPECT_EQ(v.passive_attack_speed, 0);
    EXPECT_EQ(v.attack_range, 200);
    // 40 × 0.8 + ((50 × 0.6 + 45 × 0.8) + 3) + 7.
    EXPECT_EQ(v.hit, 108);
    // SUM = (20 + 1) + 5 + 30 (the broken body does not count); DB = 15 + (31.5 + (23.8 + 56)) = 126.3;
    // T(0.1 × 126.3 + 126.3) = 138; shield + T(138 × 0 + 3); + 25.
    EXPECT_EQ(v.defence, 166);
    // The vehicle's grade makes SUM 57 and DB 127.3. With the 10 percent passive that is T(140.03)
    // = 140, then 3 for the shield passive and 25 for the job.
    EXPECT_EQ(v.vehicle_defence, 168); // the body part's grade adds 1 to SUM
    // RES_ITEMS = (10 + 1) + 5; T((16 + 35 × 0.6) + 45 × 0.8) + 20.
    EXPECT_EQ(v.resistance, 93);
    EXPECT_EQ(v.critical, 40); // T((25 + 55 × 0.2) + 4)
    // GRADE_SUM 1, DUR_SUM 30 + 10 + 20 + 25: T(1 + ((76 + 9 + 10) × 0.4 + 85 × 0.3)).
    EXPECT_EQ(v.avoid, 64);
    // WB = 60 + 20 + 10; (40 + 500) × 90 / 100 + 5.
    EXPECT_EQ(v.run_speed, 491.0f);
    EXPECT_EQ(v.walk_speed, 200.0f);
    EXPECT_EQ(v.vehicle_move_speed, 60.0f); // 15 × 20 / 10 + 30
    EXPECT_EQ(v.vehicle_attack_power, 230); // 5 + (90 + 35 + 70) + 30
    EXPECT_EQ(v.vehicle_attack_speed, 100); // 1500 / (10 + 5)
    EXPECT_EQ(v.vehicle_attack_range, 420);
    EXPECT_EQ(v.vehicle_hit, 119);     // T(50 × 1.2 + (15 + 45 × 0.8) + 8)
    EXPECT_EQ(v.vehicle_critical, 31); // T((20 + 9) + 2)
    EXPECT_EQ(v.vehicle_avoid, 55);    // T(50 × 0.8 + 15)
    // 1100 + 150 + 378 + 122 = 1750, + 20 × 1750 / 100.
    EXPECT_EQ(v.max_weight, 2100);
    EXPECT_EQ(v.save_mana, 10);
    EXPECT_EQ(v.drop_rate, 18); // 3 + 50 × 10 / 100 + 10
    // Vehicle parts alone do not make the character a driver. The vehicle's figures are worked out
    // beside those on foot, and this flag stays false.
    EXPECT_FALSE(v.is_driving);
    EXPECT_EQ(v.max_damage_sources, 0u);
    EXPECT_EQ(v.summon_owner_level, std::nullopt);
}

TEST(CharacterAbilityValues, vehicle_move_speed_needs_both_engine_and_leg_intact) {
    FullCharacter c;
    const BasicStats stats{.strength = 50, .dexterity = 40, .intelligence = 30, .concentration = 35, .sense = 25};
    c.equipment.equipped_vehicle[static_cast<std::size_t>(VehiclePartIndex::Leg)]->life = 0;
    // With a broken leg the speed falls back to 200 and the frame's 30 is still added. An intact
    // leg whose row is missing is a different case: the product is then 15 × 0, and only the 30 is
    // left.
    EXPECT_EQ(calculate(*calculator(c.items, c.skills), 121, 30, stats, c.equipment).vehicle_move_speed, 230.0f);
    // A leg without a row counts 0.
    c.equipment.equipped_vehicle[static_cast<std::size_t>(VehiclePartIndex::Leg)] = item(ItemType::Vehicle, 20);
    EXPECT_EQ(calculate(*calculator(c.items, c.skills), 121, 30, stats, c.equipment).vehicle_move_speed, 30.0f);
    // Broken arms: no attack, speed 300, no hit base; the range still comes from the row.
    c.equipment.equipped_vehicle[static_cast<std::size_t>(VehiclePartIndex::Arms)]->life = 0;
    const AbilityValues v = calculate(*calculator(c.items, c.skills), 121, 30, stats, c.equipment);
    // The arms' 70 is gone from the 195 of the intact vehicle, leaving 90 + 35 = 125. The frame's
    // 5 and the job's 30 do not depend on the arms.
    EXPECT_EQ(v.vehicle_attack_power, 5 + 125 + 30);
    EXPECT_EQ(v.vehicle_attack_speed, 300);
    EXPECT_EQ(v.vehicle_attack_range, 420);
    EXPECT_EQ(v.vehicle_hit, 8); // no hit base, but the arms' totals count whatever their life
}

TEST(CharacterAbilityValues, vehicle_speeds_keep_their_fractions_until_truncated) {
    ItemTables t;
    t.add<ItemType::Vehicle>(1).value_33 = 15;
    t.add<ItemType::Vehicle>(2).value_33 = 7;
    t.add<ItemType::Vehicle>(3).value_37 = 8;
    // A penalty larger than the base speed makes the sum negative, where cutting toward zero gives
    // a different number from cutting the base first. The result is expected as it is, with no
    // lower limit of 0.
    t.add<ItemType::Vehicle>(4).item_data.add_ability = {{AbilityType::AttackSpeed, -200}};
    Equipment e;
    set(e, VehiclePartIndex::Engine, item(ItemType::Vehicle, 1));
    set(e, VehiclePartIndex::Leg, item(ItemType::Vehicle, 2));
    set(e, VehiclePartIndex::Arms, item(ItemType::Vehicle, 3));
    set(e, VehiclePartIndex::Body, item(ItemType::Vehicle, 4));
    const AbilityValues v = calculate(*calculator(t), 0, 10, plain_stats, e);
    // This speed is not cut at all: 105 / 10 keeps its half, which an integer division would drop.
    EXPECT_EQ(v.vehicle_move_speed, 10.5f); // 15 × 7 / 10
    EXPECT_EQ(v.vehicle_attack_speed, -84); // T(−200 + 1500 / 13); −85 with a truncated base
    // The product is single precision too: 50,000 × 50,000 is past 32-bit integers.
    t.add<ItemType::Vehicle>(1).value_33 = 50000;
    t.add<ItemType::Vehicle>(2).value_33 = 50000;
    // The product is 2,500,000,000 against a limit of 2,147,483,647, and the division by 10 comes
    // only afterwards. The factors have to be floats before they are multiplied; converting the
    // finished product would be too late.
    EXPECT_EQ(calculate(*calculator(t), 0, 10, plain_stats, e).vehicle_move_speed, 2.5e8f);
}

} // namespace
