/*
 * Builds the zone list from a hand-made table and checks each cell's reading and fallback, then
 * the error for a missing table. Only the table and the string database are needed; the ZON files
 * it names do not exist on the device.
 */
#include "vosk-data-zarn/src/zone_list.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(ZoneList, rows_and_cells) {
    TestData data;
    StbTable zones(5, 27);
    // The path is brought to upper case with forward slashes.
    zones.set(1, 1, "3ddata\\maps\\one\\zone.zon").set(1, 26, "Z001").set(1, 7, "0").set(1, 8, "MAP.DDS");
    // "+7" reads as 7, while "-1" does not fit an unsigned field and gives 0.
    zones.set(1, 9, "+7").set(1, 10, "-1").set(1, 11, "DECO.ZSC").set(1, 20, "2");
    // Four ways to have no usable number: empty, negative, a leading space and too large. They
    // give the defaults 160, 26, 53 and 106; "+40" is valid and is kept.
    zones.set(1, 13, "").set(1, 14, "-5").set(1, 15, " 12").set(1, 16, "99999999999").set(1, 17, "+40");
    // A name alone is not enough: without a ZON path the row gives no entry.
    zones.set(2, 5, "DAY.OGG").set(2, 26, "Z001"); // no ZON file
    // A key without a string leaves the name empty but keeps the zone.
    zones.set(3, 1, "THREE.ZON").set(3, 26, "unknown").set(3, 6, "NIGHT.OGG");
    data.set_table("3DDATA/STB/LIST_ZONE.STB", zones);
    const auto list = vosk_data_zarn::get_zone_list(data.vfs(), data.strings()).value();

    ASSERT_EQ(list->zones.size(), 5u);
    const ZoneListEntry& one = *list->get_zone(ZoneId(1));
    EXPECT_EQ(one.zon_file.text(), "3DDATA/MAPS/ONE/ZONE.ZON");
    EXPECT_EQ(one.name, "Quiet Valley");
    EXPECT_EQ(one.description, "A sample zone.");
    EXPECT_EQ(one.skybox_id, SkyboxId(0));
    EXPECT_EQ(one.minimap_path->text(), "MAP.DDS");
    EXPECT_EQ(one.minimap_start_x, 7u);
    EXPECT_EQ(one.minimap_start_y, 0u);
    EXPECT_EQ(one.zsc_deco.text(), "DECO.ZSC");
    EXPECT_EQ(one.zsc_cnst.text(), "");
    EXPECT_EQ(one.footstep_type, 2u);
    EXPECT_FALSE(one.background_music_day);
    EXPECT_EQ(one.day_cycle, 160u);
    EXPECT_EQ(one.morning_time, 26u);
    EXPECT_EQ(one.day_time, 53u);
    EXPECT_EQ(one.evening_time, 106u);
    EXPECT_EQ(one.night_time, 40u);

    EXPECT_FALSE(list->get_zone(ZoneId(2)));
    const ZoneListEntry& three = *list->get_zone(ZoneId(3));
    EXPECT_EQ(three.name, "");
    // A blank cell means no skybox, unlike the "0" in row 1, which is a real id.
    EXPECT_FALSE(three.skybox_id);
    EXPECT_FALSE(three.minimap_path);
    EXPECT_FALSE(three.footstep_type);
    EXPECT_EQ(three.background_music_night->text(), "NIGHT.OGG");
    EXPECT_FALSE(list->get_zone(ZoneId(4)));
    // An id beyond the table gives nothing, just like an empty slot.
    EXPECT_FALSE(list->get_zone(ZoneId(60)));
    EXPECT_FALSE(list->zones[0]);
    // Counts the two filled entries, not the five slots.
    EXPECT_EQ(list->iter().size(), 2u);
}

TEST(ZoneList, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/LIST_ZONE.STB");
    const auto list = vosk_data_zarn::get_zone_list(data.vfs(), data.strings());
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().message(), "File 3DDATA/STB/LIST_ZONE.STB not found");
}

} // namespace
