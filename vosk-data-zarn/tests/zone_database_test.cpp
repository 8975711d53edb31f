/*
 * Builds zone databases from hand-made ZON and IFO files plus a zone table, and checks how their
 * contents are joined. A table row names the ZON file, the IFO blocks are found in that file's
 * folder, and the row number becomes the zone id. Files and table must be on the device before the
 * build. Further tests cover the limits on sector size, the search for the closest revive position
 * and a missing table.
 */
#include "vosk-data-zarn/src/zone_database.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "testing/files/ifo_writer.hpp"
#include "testing/files/zon_writer.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

// A block edge of 4 × 250 × 16 = 16,000 and an offset of 16,000 × 32.5 = 520,000.
vosk_testing_files::Bytes zon(std::vector<vosk_file_readers::ZonEventPosition> positions) {
    vosk_file_readers::ZonFile file;
    file.grid_per_patch = 4.0f;
    file.grid_size = 250.0f;
    file.event_positions = std::move(positions);
    return vosk_testing_files::write_zon(file);
}

// One block with a valid and an invalid entry of several kinds, so that the same bytes, placed
// under two block names, show what is kept per block.
vosk_testing_files::Bytes block() {
    vosk_file_readers::IfoFile ifo;
    vosk_file_readers::IfoNpc npc;
    npc.object.object_id = 3;
    npc.object.position = {10.0f, 20.0f, 30.0f};
    // A quaternion holds the sine and cosine of half the angle, hence 45 degrees here for a turn
    // of 90.
    const float half = 0.5f * 1.5707964f; // 90 degrees about Z
    npc.object.rotation = {0.0f, 0.0f, std::sin(half), std::cos(half)};
    npc.npc_text = "hello";
    ifo.npcs.push_back(npc);
    vosk_file_readers::IfoNpc invalid = npc;
    // Id 0 names no NPC, so this copy must be left out.
    invalid.object.object_id = 0;
    ifo.npcs.push_back(invalid);
    vosk_file_readers::IfoMonsterSpawnPoint spawn;
    // Only the first pair survives: 0 is no id, and 70000 is above 65535, the largest 16-bit id.
    spawn.basic_spawns = {{2, 3}, {0, 1}, {70000, 1}};
    // A count of -1 is kept and read as unsigned 32-bit, which gives 4,294,967,295.
    spawn.tactic_spawns = {{4, -1}};
    spawn.spawn_values = {1, 2, 3, 4};
    ifo.monster_spawns.push_back(spawn);
    vosk_file_readers::IfoEventObject event;
    event.object.event_id = 7;
    ifo.event_objects.push_back(event);
    return vosk_testing_files::write_ifo(ifo);
}

TEST(ZoneDatabase, zone_contents_in_world_positions) {
    TestData data;
    // ZON positions have height in the middle: {100, 5, 200} becomes x 520,100, y 520,200, z 5. Of
    // two positions named "start" the later one wins, while both named "revive" are kept.
    data.device().add("3DDATA/MAPS/A/ZONE.ZON", zon({{"start", {1.0f, 2.0f, 3.0f}},
                                                     {"revive", {100.0f, 5.0f, 200.0f}},
                                                     {"start", {100.0f, 5.0f, 200.0f}},
                                                     {"revive", {300.0f, 0.0f, 300.0f}}}));
    data.device().add("3DDATA/MAPS/A/31_32.IFO", block());
    data.device().add("3DDATA/MAPS/A/33_30.IFO", block());
    // An unreadable block is skipped without failing the zone, and does not count towards its
    // extent: the base below still starts at block x 31.
    data.device().add("3DDATA/MAPS/A/0_0.IFO", vosk_testing_files::Bytes{1});
    data.device().add("3DDATA/MAPS/B/ZONE.ZON", zon({{"", {0.0f, 0.0f, 0.0f}}}));
    data.device().add("3DDATA/MAPS/C/ZONE.ZON", vosk_testing_files::Bytes{1});
    // A good block does not rescue zone 3, whose ZON file cannot be read.
    data.device().add("3DDATA/MAPS/C/31_32.IFO", block());
    // A path without a folder, so there is no directory in which to look for blocks.
    data.device().add("NOPARENT.ZON", zon({}));
    StbTable zones(6, 27);
    // Column 1 is the ZON path, 2 and 3 name the start and revive positions, and 26 is the key of
    // the zone's name.
    zones.set(1, 1, "3DDATA/MAPS/A/ZONE.ZON").set(1, 2, "start").set(1, 3, "revive").set(1, 26, "Z001");
    zones.set(1, 7, "2").set(1, 13, "200");
    zones.set(2, 1, "3DDATA/MAPS/B/ZONE.ZON"); // no block
    zones.set(3, 1, "3DDATA/MAPS/C/ZONE.ZON"); // broken ZON
    zones.set(4, 1, "NOPARENT.ZON");
    data.set_table("3DDATA/STB/LIST_ZONE.STB", zones);
    const auto db = vosk_data_zarn::get_zone_database(data.vfs(), data.strings()).value();

    // One slot per table row, row 0 included; rows that give no zone leave an empty slot, so ids
    // still match row numbers.
    ASSERT_EQ(db->zones.size(), 6u);
    for (std::uint16_t empty : {2, 3, 4, 5}) {
        EXPECT_FALSE(db->get_zone(ZoneId(empty))) << empty;
    }
    const ZoneData& zone = *db->get_zone(ZoneId(1));
    EXPECT_EQ(zone.name, "Quiet Valley");
    EXPECT_EQ(zone.start_position, (WorldPosition{520'100.0f, 520'200.0f, 5.0f}));
    ASSERT_EQ(zone.revive_positions.size(), 2u);
    EXPECT_EQ(zone.revive_positions[0], (WorldPosition{520'100.0f, 520'200.0f, 5.0f}));
    EXPECT_EQ(zone.event_positions.at("start"), zone.start_position);
    ASSERT_EQ(zone.npcs.size(), 2u); // one valid NPC per block
    EXPECT_EQ(zone.npcs[0].npc_id, NpcId(3));
    // IFO positions already have height last, so only the offset of 520,000 is added to x and y.
    EXPECT_EQ(zone.npcs[0].position, (WorldPosition{520'010.0f, 520'020.0f, 30.0f}));
    EXPECT_NEAR(zone.npcs[0].direction, 90.0f, 1e-3f);
    EXPECT_EQ(zone.npcs[0].npc_text, "hello");
    ASSERT_EQ(zone.monster_spawns.size(), 2u);
    EXPECT_EQ(zone.monster_spawns[0].basic_spawns, (std::vector<std::pair<NpcId, std::size_t>>{{NpcId(2), 3}}));
    EXPECT_EQ(zone.monster_spawns[0].tactic_spawns,
              (std::vector<std::pair<NpcId, std::size_t>>{{NpcId(4), 0xFFFF'FFFFu}}));
    EXPECT_EQ(zone.monster_spawns[0].spawn_values, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    ASSERT_EQ(zone.event_objects.size(), 2u);
    EXPECT_EQ(zone.event_objects[0].event_id, 7);
    // The second entry comes from 31_32 although that file was added first, so the order of blocks
    // does not follow the order of adding.
    EXPECT_EQ(zone.event_objects[1].block_x, 31u);
    EXPECT_EQ(zone.event_objects[1].block_y, 32u);
    // Blocks x 31 to 33 and y 30 to 32: three blocks of 16,000 each way over sectors of 5,000.
    EXPECT_EQ(zone.sector_size, 5000u);
    // 48,000 / 5,000 is 9.6, and the fraction is dropped.
    EXPECT_EQ(zone.num_sectors_x, 9u);
    EXPECT_EQ(zone.num_sectors_y, 9u);
    // Both bases are 496,000. The y base is 31 edges although the lowest block y is 30, so it is
    // not simply the lowest block number times the edge.
    EXPECT_EQ(zone.sectors_base_position, (std::array<float, 2>{31 * 16'000.0f, 31 * 16'000.0f}));
    EXPECT_EQ(zone.skybox_id, SkyboxId(2));
    EXPECT_EQ(zone.day_cycle, 200u);
    // The morning cell was left blank, so this is the default, while the day cycle of 200 comes
    // from the table.
    EXPECT_EQ(zone.morning_time, 26u);
}

// Sizes are held between 5000 and 12000: 4000 is raised, 20000 lowered, and 7000 kept. An empty or
// negative cell gives 5000; "-7000" must not wrap to a huge unsigned value, which would end at
// 12000.
TEST(ZoneDatabase, sector_size_cells) {
    const std::pair<std::string, std::uint32_t> cases[] = {{"", 5000},     {"4000", 5000},   {"5000", 5000},
                                                           {"7000", 7000}, {"20000", 12000}, {"-7000", 5000}};
    TestData data;
    data.device().add("3DDATA/MAPS/A/ZONE.ZON", zon({}));
    // A zone without any block is dropped, so an otherwise empty one is needed here.
    data.device().add("3DDATA/MAPS/A/0_0.IFO", vosk_testing_files::write_ifo({}));
    StbTable zones(std::size(cases) + 1, 27);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Case i goes to row i + 1, since row 0 gives no zone; the lookup below uses the same
        // shift.
        zones.set(i + 1, 1, "3DDATA/MAPS/A/ZONE.ZON").set(i + 1, 25, cases[i].first);
    }
    data.set_table("3DDATA/STB/LIST_ZONE.STB", zones);
    const auto db = vosk_data_zarn::get_zone_database(data.vfs(), data.strings()).value();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(db->get_zone(ZoneId(static_cast<std::uint16_t>(i + 1)))->sector_size, cases[i].second)
            << cases[i].first;
    }
}

TEST(ZoneDatabase, closest_revive_position) {
    ZoneData zone;
    // With no revive positions there is no answer, rather than a zero position.
    EXPECT_FALSE(zone.get_closest_revive_position({0, 0, 0}));
    zone.revive_positions = {{10, 0, 1}, {0, 10, 2}, {3, 3, 3}};
    // Height is ignored: the query at z 100 still picks by x and y alone, with a squared distance
    // of 18 against 100 for the others.
    EXPECT_EQ(zone.get_closest_revive_position({0, 0, 100}), (WorldPosition{3, 3, 3}));
    EXPECT_EQ(zone.get_closest_revive_position({5, 5, 0}), (WorldPosition{3, 3, 3}));
    zone.revive_positions = {{10, 0, 1}, {0, 10, 2}};
    EXPECT_EQ(zone.get_closest_revive_position({0, 0, 0}), (WorldPosition{10, 0, 1})); // a tie keeps the first
    // A position with no distance (a NaN from a damaged file) is never closer than a real one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN comes first on purpose: taken as the initial best it would never be replaced,
    // because every comparison with NaN is false.
    zone.revive_positions = {{nan, 0, 1}, {10, 0, 2}, {0, nan, 3}, {20, 0, 4}};
    EXPECT_EQ(zone.get_closest_revive_position({0, 0, 0}), (WorldPosition{10, 0, 2}));
}

TEST(ZoneDatabase, a_missing_table_fails) {
    TestData data;
    // The string tables are untouched, so strings() still succeeds and the failure comes from the
    // zone table.
    data.device().remove("3DDATA/STB/LIST_ZONE.STB");
    EXPECT_FALSE(vosk_data_zarn::get_zone_database(data.vfs(), data.strings()));
}

} // namespace
