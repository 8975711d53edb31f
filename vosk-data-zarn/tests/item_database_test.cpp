/*
 * Checks how the item tables become item entries: which rows count as items, what unreadable cells
 * turn into, and which columns belong to particular kinds. Each test replaces the tables it cares
 * about and leaves the rest as the test data supplies them, since a build needs all the tables. An
 * entry's index is its table row, and rows that are not items still keep their place.
 */
#include "vosk-data-zarn/src/item_database.hpp"

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

// Builds from the tables as they are at the call, so a test sets its tables first. The call to
// value() expects success; the test for a missing table calls the loader directly instead.
std::shared_ptr<const ItemDatabase> build(TestData& data) {
    return vosk_data_zarn::get_item_database(data.vfs(), data.strings()).value();
}

TEST(ItemDatabase, rows_without_an_icon_are_empty_except_feet_row_0_and_weapons_with_range_or_effects) {
    TestData data;
    StbTable weapons(6, 50);
    weapons.set(1, 9, "7");    // icon: an item
    weapons.set(2, 33, "150"); // no icon but a range: an item
    weapons.set(3, 40, "4");   // no icon but a sound: an item
    weapons.set(4, 9, "0");    // icon 0: empty
    weapons.set(5, 33, "0");   // nothing: empty
    data.set_table("3DDATA/STB/LIST_WEAPON.STB", weapons);
    StbTable feet(3, 50);
    // Blank text in the icon column is the same as no icon, so row 2 does not become an item
    // through it.
    feet.set(2, 9, "");
    data.set_table("3DDATA/STB/LIST_FOOT.STB", feet);
    StbTable heads(3, 50);
    data.set_table("3DDATA/STB/LIST_CAP.STB", heads);
    const auto items = build(data);

    // Weapon row 0 is blank yet present, like row 0 of the feet table. Row 0 of the head table
    // gets no such treatment.
    EXPECT_TRUE(items->get_weapon_item(0));
    EXPECT_TRUE(items->get_weapon_item(1));
    EXPECT_EQ(items->get_weapon_item(2)->attack_range, 150);
    // A weapon accepted for its range has no icon of its own and reports 0.
    EXPECT_EQ(items->get_weapon_item(2)->item_data.icon_index, 0u);
    EXPECT_EQ(items->get_weapon_item(3)->sound_id_40, SoundId(4));
    EXPECT_FALSE(items->get_weapon_item(4));
    EXPECT_FALSE(items->get_weapon_item(5));
    EXPECT_FALSE(items->get_weapon_item(6));
    EXPECT_TRUE(items->get_feet_item(0));
    EXPECT_FALSE(items->get_base_item(1, ItemType::Feet));
    EXPECT_FALSE(items->get_base_item(0, ItemType::Head));
    // The list size counts rows, empty ones included, while iter_items returns the four that hold
    // items.
    EXPECT_EQ(items->list_size(ItemType::Weapon), 6u);
    EXPECT_EQ(items->iter_items(ItemType::Weapon),
              (std::vector<ItemReference>{
                  {ItemType::Weapon, 0}, {ItemType::Weapon, 1}, {ItemType::Weapon, 2}, {ItemType::Weapon, 3}}));
}

TEST(ItemDatabase, base_cells_take_their_defaults_and_pairs_pack_without_gaps) {
    TestData data;
    StbTable body(4, 50);
    body.set(1, 9, "3").set(1, 49, "BODY0001");
    // 114 is a number but not a class, and row 2 below has plain text in the same column; both end
    // as Class0 and the row stays an item.
    body.set(1, 4, "114");                  // no class code
    body.set(1, 5, "-5");                   // u32: negative gives 0
    body.set(1, 11, "0");                   // sound id 0: none
    body.set(1, 17, "0").set(1, 18, "2");   // union requirement keeps non-zero only
    body.set(1, 19, "64").set(1, 20, "10"); // code 64 is no ability: pair dropped
    body.set(1, 21, "10").set(1, 22, "25"); // strength 25 moves to the first place
    body.set(1, 24, "11").set(1, 25, "");   // value missing: pair dropped
    body.set(1, 29, "256");                 // u8 out of range
    body.set(2, 9, "1").set(2, 4, "text").set(2, 49, "NO_SUCH_KEY");
    body.set(3, 9, "1").set(3, 4, "313");
    data.set_table("3DDATA/STB/LIST_BODY.STB", body);
    const auto items = build(data);

    const BaseItemData* item = items->get_base_item(1, ItemType::Body);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, (ItemReference{ItemType::Body, 1}));
    // The key in column 49 leads to the name and description. An unknown key, as in row 2, leaves
    // the name empty without dropping the item.
    EXPECT_EQ(item->name, "Cloth Tunic");
    EXPECT_EQ(item->description, "A sample Cloth Tunic.");
    EXPECT_EQ(item->class_, ItemClass::Class0);
    EXPECT_EQ(item->base_price, 0u);
    EXPECT_FALSE(item->equip_sound_id);
    EXPECT_EQ(item->equip_union_requirement, (FixedList<std::size_t, 2>{2}));
    // The first pair is dropped because of its code, so the list holds one entry, not a blank
    // followed by Strength 25. Code can read it from the front without checking for holes.
    EXPECT_EQ(item->equip_ability_requirement, (FixedList<AbilityValue, 2>{{AbilityType::Strength, 25}}));
    EXPECT_TRUE(item->add_ability.empty());
    EXPECT_EQ(item->durability, 0);
    EXPECT_EQ(items->get_base_item(2, ItemType::Body)->class_, ItemClass::Class0);
    EXPECT_EQ(items->get_base_item(2, ItemType::Body)->name, "");
    EXPECT_EQ(items->get_base_item(3, ItemType::Body)->class_, ItemClass::Class313);
    ASSERT_TRUE(items->get_item(3, ItemType::Body));
    // The item is a variant whose alternatives follow the order of ItemType, so the active index
    // equals the type's number. Reordering either one alone breaks this.
    EXPECT_EQ(items->get_item(3, ItemType::Body)->index(), static_cast<std::size_t>(ItemType::Body));
    EXPECT_FALSE(items->get_item(99, ItemType::Body));
}

// Covers columns whose meaning depends on the kind of item, and the grade table, which holds no
// items but is loaded along with them.
TEST(ItemDatabase, kind_fields_follow_their_columns) {
    TestData data;
    StbTable consumables(3, 50);
    // 70000 is refused as a status effect id, so row 1 gets no status effect, while its zone and
    // duration are still read.
    consumables.set(1, 9, "1").set(1, 24, "70000").set(1, 20, "30").set(1, 26, "10");
    consumables.set(2, 9, "1").set(2, 24, "12").set(2, 20, "x").set(2, 22, "5");
    data.set_table("3DDATA/STB/LIST_USEITEM.STB", consumables);
    StbTable vehicles(5, 70);
    for (std::size_t row = 1; row < 5; ++row) {
        // Gives all four rows a valid icon, part and type, so that each change below has a single
        // effect.
        vehicles.set(row, 9, "1").set(row, 2, "1").set(row, 16, "21");
    }
    // A vehicle needs both a known type in column 16 and a known part in column 2. Type 20 empties
    // row 2, and part 4 empties row 3, as the parts run from 0 to 3.
    vehicles.set(2, 16, "20");
    vehicles.set(3, 2, "4");
    vehicles.set(4, 19, "3").set(4, 20, "77").set(4, 64, "12").set(4, 68, "5").set(4, 16, "31");
    vehicles.set(1, 20, "77");
    data.set_table("3DDATA/STB/LIST_PAT.STB", vehicles);
    StbTable grades(3, 6);
    grades.set(1, 5, "1002003").set(2, 5, "-1002003").set(1, 0, "9");
    data.set_table("3DDATA/STB/LIST_GRADE.STB", grades);
    const auto items = build(data);

    EXPECT_FALSE(items->get_consumable_item(1)->apply_status_effect);
    EXPECT_EQ(items->get_consumable_item(1)->duration_26, std::chrono::seconds(10));
    EXPECT_EQ(items->get_consumable_item(1)->zone_id_20, ZoneId(30));
    // Row 2 has no usable number for the second value, so the pair is kept with 0 in that place.
    EXPECT_EQ(items->get_consumable_item(2)->apply_status_effect,
              (std::pair<StatusEffectId, std::int32_t>{StatusEffectId(12), 0}));
    EXPECT_EQ(items->get_consumable_item(2)->use_effect_id, EffectId(5));

    const VehicleItemData* cart = items->get_vehicle_item(1);
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->vehicle_part, VehiclePartIndex::Engine);
    EXPECT_EQ(cart->vehicle_type, VehicleType::Light);
    // Column 64 is blank in row 1, and the default is 8, not 0; row 4 shows a written value taking
    // over.
    EXPECT_EQ(cart->value_64, 8u);
    EXPECT_EQ(cart->value_20, 0); // column 20 is read only with a zone in column 19
    EXPECT_FALSE(items->get_vehicle_item(2));
    EXPECT_FALSE(items->get_vehicle_item(3));
    const VehicleItemData* heavy = items->get_vehicle_item(4);
    EXPECT_EQ(heavy->vehicle_type, VehicleType::Heavy);
    EXPECT_EQ(heavy->zone_id_19, ZoneId(3));
    EXPECT_EQ(heavy->value_20, 77);
    EXPECT_EQ(heavy->value_64, 12u);
    // For vehicles the job class requirement comes from column 68.
    EXPECT_EQ(heavy->item_data.equip_job_class_requirement, JobClassId(5));

    EXPECT_EQ(items->get_item_grade(1)->attack, 9);
    // A colour cell packs three channels of three decimal digits: 1002003 splits into 1, 2 and 3,
    // each divided by 255. The split carries the sign into each channel, so a negative cell gives
    // three negative values.
    EXPECT_EQ(items->get_item_grade(1)->colour, (std::array<float, 3>{1 / 255.0f, 2 / 255.0f, 3 / 255.0f}));
    EXPECT_EQ(items->get_item_grade(2)->colour, (std::array<float, 3>{-1 / 255.0f, -2 / 255.0f, -3 / 255.0f}));
}

TEST(ItemDatabase, counts_empty_entries_in_its_log_line_and_fails_on_a_missing_table) {
    TestData data;
    // The level must be lowered and the capture started before the build, or the debug line would
    // not be recorded.
    vosk_core::set_log_level("vosk_data_zarn::item_database", spdlog::level::debug);
    vosk_core::LogCapture capture;
    const auto items = build(data);
    // 14 kinds of 6 rows and 5 grades.
    EXPECT_EQ(capture.count("Loaded 89 items", spdlog::level::debug), 1u);

    // The first build succeeded with the same data, so the removed table alone accounts for the
    // failure.
    data.device().remove("3DDATA/STB/LIST_JEMITEM.STB");
    const auto missing = vosk_data_zarn::get_item_database(data.vfs(), data.strings());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "File 3DDATA/STB/LIST_JEMITEM.STB not found");
}

} // namespace
