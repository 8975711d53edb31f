/*
 * Checks which equipped item wears after an attack or a hit; the rules answer with its slot, or
 * with nullopt when nothing wears. A test fills the equipment with dressed, passes a FixedDraws
 * list in place of random numbers and compares the slot. The armour rule uses one draw to choose
 * the slot and a second to decide whether it wears, so the length of a list also states how far
 * the rule must get.
 */
#include "vosk-game-zarn/src/wear_formulas.hpp"

#include <gtest/gtest.h>

#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using namespace vosk_data;
using vosk_game_common::Damage;
using vosk_game_common::Equipment;
using vosk_game_common::EquipmentItem;
using vosk_game_common::ItemSlot;
using vosk_game_zarn_test::FixedDraws;

ItemSlot on_foot(EquipmentIndex index) {
    return ItemSlot{ItemSlot::Equipment{index}};
}
ItemSlot vehicle(VehiclePartIndex index) {
    return ItemSlot{ItemSlot::Vehicle{index}};
}

// The limits in the tests rest on the default durability of 30: 630 for a weapon draw, and 40 for
// the second armour draw before damage is counted. A life of 0 marks a broken item.
EquipmentItem worn(ItemType type, std::size_t number, std::uint8_t durability = 30, std::uint16_t life = 100) {
    return EquipmentItem{.item = {type, number}, .durability = durability, .life = life};
}

// Every armour slot and vehicle part filled; the sub-weapon is shield 1 (class 261) or not.
Equipment dressed(bool shield) {
    Equipment e;
    const std::pair<EquipmentIndex, ItemType> slots[] = {
        {EquipmentIndex::Face, ItemType::Face},     {EquipmentIndex::Head, ItemType::Head},
        {EquipmentIndex::Body, ItemType::Body},     {EquipmentIndex::Hands, ItemType::Hands},
        {EquipmentIndex::Feet, ItemType::Feet},     {EquipmentIndex::Back, ItemType::Back},
        {EquipmentIndex::Weapon, ItemType::Weapon}, {EquipmentIndex::Necklace, ItemType::Jewellery},
    };
    for (const auto& [index, type] : slots) {
        e.equipped_items[static_cast<std::size_t>(index)] = worn(type, 1);
    }
    // The number leads to the class in wear_items. Both choices are SubWeapon items with life
    // left, so the rule can tell a shield apart only through the database.
    e.equipped_items[static_cast<std::size_t>(EquipmentIndex::SubWeapon)] = worn(ItemType::SubWeapon, shield ? 1 : 2);
    for (std::size_t part = 0; part < e.equipped_vehicle.size(); ++part) {
        e.equipped_vehicle[part] = worn(ItemType::Vehicle, 1);
    }
    return e;
}

std::shared_ptr<const ItemDatabase> wear_items() {
    // Only the two sub-weapons get rows. The armour and vehicle items of dressed have none, so
    // their durability and life must come from the equipped item itself.
    vosk_game_zarn_test::ItemTables t;
    t.add<ItemType::SubWeapon>(1).item_data.class_ = ItemClass::Class261;
    t.add<ItemType::SubWeapon>(2).item_data.class_ = ItemClass::Class262;
    return t.build();
}

TEST(WearFormulas, weapon_wears_when_the_draw_reaches_durability_plus_600) {
    Equipment e = dressed(false);
    e.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] = worn(ItemType::Weapon, 1, 40);
    // With durability 40 the limit is 640: 639 is one short and 640 itself wears. FixedDraws also
    // requires these values to lie inside the range the rule asks for.
    for (const auto& [draw, wears] : {std::pair{639, false}, {640, true}, {710, true}}) {
        FixedDraws draws({draw});
        EXPECT_EQ(vosk_game_zarn::rules::decrease_weapon_life(false, e, draws.draw()),
                  wears ? std::optional(on_foot(EquipmentIndex::Weapon)) : std::nullopt)
            << draw;
    }
    // While driving, the arms part wears in place of the weapon and by its own durability: 30 +
    // 600 = 630, a draw too low for the weapon with 40.
    FixedDraws driving({630});
    EXPECT_EQ(vosk_game_zarn::rules::decrease_weapon_life(true, e, driving.draw()), vehicle(VehiclePartIndex::Arms));
}

TEST(WearFormulas, weapon_without_life_draws_nothing) {
    Equipment e;
    // With an empty list a single draw fails the test. It serves both cases, the empty slot and
    // the weapon with life 0.
    FixedDraws none({});
    EXPECT_EQ(vosk_game_zarn::rules::decrease_weapon_life(false, e, none.draw()), std::nullopt);
    e.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] = worn(ItemType::Weapon, 1, 40, 0);
    EXPECT_EQ(vosk_game_zarn::rules::decrease_weapon_life(false, e, none.draw()), std::nullopt);
    EXPECT_EQ(none.used(), 0u);
}

TEST(WearFormulas, armour_slot_by_the_first_draw) {
    const auto db = wear_items();
    using E = EquipmentIndex;
    using V = VehiclePartIndex;
    struct Case {
        bool driving;
        bool shield;
        std::int32_t r1;
        std::optional<ItemSlot> slot;
    };
    // Both ends of a band are listed. Without a shield Face has 1 to 7 and Body 65 to 100; with
    // one, the sub-weapon takes 61 to 100 and the others share 1 to 60. Driving has its own bands:
    // arms up to 20, leg up to 50, body up to 100. Above 100 no slot is chosen, and the single
    // value in the list forbids a second draw.
    const Case cases[] = {
        {false, false, 101, std::nullopt},         {false, false, 400, std::nullopt},
        {false, false, 1, on_foot(E::Face)},       {false, false, 7, on_foot(E::Face)},
        {false, false, 8, on_foot(E::Head)},       {false, false, 15, on_foot(E::Head)},
        {false, false, 16, on_foot(E::Back)},      {false, false, 31, on_foot(E::Back)},
        {false, false, 32, on_foot(E::Hands)},     {false, false, 46, on_foot(E::Hands)},
        {false, false, 47, on_foot(E::Feet)},      {false, false, 64, on_foot(E::Feet)},
        {false, false, 65, on_foot(E::Body)},      {false, false, 100, on_foot(E::Body)},
        {false, true, 5, on_foot(E::Face)},        {false, true, 6, on_foot(E::Hands)},
        {false, true, 9, on_foot(E::Hands)},       {false, true, 10, on_foot(E::Back)},
        {false, true, 16, on_foot(E::Back)},       {false, true, 17, on_foot(E::Head)},
        {false, true, 22, on_foot(E::Head)},       {false, true, 23, on_foot(E::Feet)},
        {false, true, 30, on_foot(E::Feet)},       {false, true, 31, on_foot(E::Body)},
        {false, true, 60, on_foot(E::Body)},       {false, true, 61, on_foot(E::SubWeapon)},
        {false, true, 100, on_foot(E::SubWeapon)}, {true, true, 1, vehicle(V::Arms)},
        {true, true, 20, vehicle(V::Arms)},        {true, false, 21, vehicle(V::Leg)},
        {true, false, 50, vehicle(V::Leg)},        {true, false, 51, vehicle(V::Body)},
        {true, false, 100, vehicle(V::Body)},      {true, false, 101, std::nullopt},
    };
    for (const auto& c : cases) {
        // R2 = 120 always wears: 120 − 30 + 0 − 10 ≥ 0.
        FixedDraws draws(c.slot ? std::vector{c.r1, 120} : std::vector{c.r1});
        EXPECT_EQ(
            vosk_game_zarn::rules::decrease_armour_life(c.driving, dressed(c.shield), *db, Damage{}, draws.draw()),
            c.slot)
            << c.driving << c.shield << " " << c.r1;
        // FixedDraws reports a draw too many; this check catches one too few, such as a slot
        // returned without the second draw.
        EXPECT_EQ(draws.used(), draws.size()) << c.r1;
    }
}

TEST(WearFormulas, armour_wears_by_durability_and_damage) {
    const auto db = wear_items();
    // R2 − 30 + 205 / 10 − 10 ≥ 0 from R2 = 20.
    for (const auto& [r2, wears] : {std::pair{19, false}, {20, true}}) {
        // The 100 picks Body. Damage 205 adds 20, so 20 − 30 + 20 − 10 = 0 just wears, while 19
        // falls below 0.
        FixedDraws draws({100, r2});
        EXPECT_EQ(vosk_game_zarn::rules::decrease_armour_life(false, dressed(false), *db, Damage{.amount = 205},
                                                              draws.draw()),
                  wears ? std::optional(on_foot(EquipmentIndex::Body)) : std::nullopt)
            << r2;
    }
}

TEST(WearFormulas, a_broken_or_empty_slot_and_a_broken_shield) {
    const auto db = wear_items();
    // The same equipment is changed step by step, so each check also sees the slots emptied or
    // broken before it.
    Equipment e = dressed(true);
    e.equipped_items[static_cast<std::size_t>(EquipmentIndex::Face)].reset();
    // A first draw of 1 means Face with or without a shield. The list ends there, so an empty slot
    // must stop the rule before the second draw.
    FixedDraws empty({1});
    EXPECT_EQ(vosk_game_zarn::rules::decrease_armour_life(false, e, *db, Damage{}, empty.draw()), std::nullopt);
    // A shield without life does not count: 61 is Feet, as without a shield.
    e.equipped_items[static_cast<std::size_t>(EquipmentIndex::SubWeapon)]->life = 0;
    FixedDraws broken({61, 120});
    EXPECT_EQ(vosk_game_zarn::rules::decrease_armour_life(false, e, *db, Damage{}, broken.draw()),
              on_foot(EquipmentIndex::Feet));
    e.equipped_items[static_cast<std::size_t>(EquipmentIndex::Feet)]->life = 0;
    // 61 picks Feet again, which now has no life, and the rule must stop after one draw as it does
    // for an empty slot.
    FixedDraws worn_out({61});
    EXPECT_EQ(vosk_game_zarn::rules::decrease_armour_life(false, e, *db, Damage{}, worn_out.draw()), std::nullopt);
}

} // namespace
