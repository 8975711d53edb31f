/*
 * Checks IfoFile::read on block tables built in memory: a count, then one type and offset per
 * block, then the block data. Whole files come from write_ifo, while write_block_table lets a test
 * repeat blocks or give them false offsets. Results are compared as complete IfoFile values, so a
 * list that is wrongly read or left out makes the comparison fail. The skip options are tested by
 * pointing blocks at data that could not be read, which succeeds only if the reader never goes
 * there.
 */
#include "vosk-file-readers/src/ifo.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "testing/files/ifo_writer.hpp"

namespace {

using vosk_file_readers::IfoEffectObject;
using vosk_file_readers::IfoEventObject;
using vosk_file_readers::IfoFile;
using vosk_file_readers::IfoMonsterSpawn;
using vosk_file_readers::IfoMonsterSpawnPoint;
using vosk_file_readers::IfoNpc;
using vosk_file_readers::IfoObject;
using vosk_file_readers::IfoReadOptions;
using vosk_file_readers::IfoSoundObject;
using vosk_file_readers::Vec3;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::TableBlock;
using vosk_testing_files::write_block_table;
namespace files = vosk_testing_files;

using WaterPlane = std::pair<Vec3<float>, Vec3<float>>;

// Default options skip nothing, so a test that passes none has its blocks of types 1 to 6 and 8 to
// 12 read in full.
vosk_core::Result<IfoFile> read_ifo(const Bytes& bytes, const IfoReadOptions& options = {}) {
    VoskFileReader reader(bytes);
    return IfoFile::read(reader, options);
}

// Name and id tell records apart; the other fields are fixed but mostly different from each other,
// so a reader that mixed up their order would fail the comparisons.
IfoObject object(std::string name, std::int32_t object_id) {
    return IfoObject{std::move(name), 3, -4, object_id, {0, 0, 0.7071f, 0.7071f}, {520000, 519000, 120.5f}, {1, 1, 2}};
}

// What the server-side zone database reads.
IfoReadOptions zone_database_options() {
    // Three kinds stay switched on: NPCs, monster spawns and event objects. The truncated-effect
    // test below relies on exactly these being read.
    IfoReadOptions options;
    options.skip_deco_objects = true;
    options.skip_cnst_objects = true;
    options.skip_sound_objects = true;
    options.skip_effect_objects = true;
    options.skip_animated_objects = true;
    options.skip_water_planes = true;
    options.skip_warp_objects = true;
    options.skip_type11_objects = true;
    return options;
}

// Puts at least one record in each list, so a block type the reader missed would leave an empty
// list and break the round trip. The spawn point has one basic and two tactic spawns, which shows
// up swapped lists.
IfoFile sample_block() {
    IfoFile file;
    file.deco_objects = {object("tree", 1), object("rock", 2)};
    file.cnst_objects = {object("house", 10)};
    file.animated_objects = {object("mill", 20)};
    file.warp_objects = {object("gate", 30)};
    file.type11_objects = {object("", 40)};
    file.npcs = {IfoNpc{object("merchant", 1001), "TALK_MERCHANT"}};
    file.sound_objects = {IfoSoundObject{object("river", 0), "SOUND/RIVER.WAV", 800, std::chrono::seconds(30)}};
    file.effect_objects = {IfoEffectObject{object("smoke", 0), "3DDATA/EFFECT/SMOKE.EFT"}};
    file.event_objects = {IfoEventObject{object("chest", 50), "trigger_chest", "open_chest"}};
    file.monster_spawns = {IfoMonsterSpawnPoint{object("camp", 0), {{101, 3}}, {{102, 1}, {103, 2}}, {5, 10, 20, 30}}};
    file.water_planes = {WaterPlane{{0, 0, 10}, {1000, 1000, 10}}};
    file.water_size = 1000.0f;
    return file;
}

TEST(IfoFile, reads_every_block_type_of_a_whole_file) {
    const IfoFile block = read_ifo(files::write_ifo(sample_block())).value();
    EXPECT_EQ(block, sample_block());
    EXPECT_EQ(block.sound_objects[0].interval, std::chrono::seconds(30));
}

TEST(IfoFile, an_empty_block_table_gives_an_empty_file) {
    // Four zero bytes are a block count of 0. The two bytes after it belong to no block and must
    // not cause an error.
    const Bytes bytes = {0, 0, 0, 0, 0xFF, 0xFF};
    const IfoFile file = read_ifo(bytes).value();
    EXPECT_EQ(file, IfoFile{});
    EXPECT_EQ(file.water_size, 0.0f);
}

TEST(IfoFile, repeated_blocks_add_up_and_types_zero_and_seven_are_not_looked_at) {
    const std::vector<IfoObject> first = {object("a", 1), object("b", 2)};
    const std::vector<IfoObject> second = {object("c", 3)};
    // The third field of a TableBlock replaces the offset that would be written for its data.
    // Following 0xFFFFFFF0 would run past the end, so success shows that types 0 and 7 are passed
    // over even with no skip flag set.
    const std::vector<TableBlock> blocks = {
        {1, files::ifo_objects_block(first), {}},
        {7, {}, 0xFFFFFFF0u},
        {0, {}, 0xFFFFFFF0u},
        {1, files::ifo_objects_block(second), {}},
    };
    EXPECT_EQ(read_ifo(write_block_table(blocks)).value().deco_objects,
              (std::vector<IfoObject>{object("a", 1), object("b", 2), object("c", 3)}));
}

TEST(IfoFile, two_water_blocks_keep_both_planes_and_the_second_size) {
    const std::vector<WaterPlane> first = {WaterPlane{{0, 0, 1}, {10, 10, 1}}};
    const std::vector<WaterPlane> second = {WaterPlane{{20, 20, 2}, {30, 30, 2}}, WaterPlane{{40, 40, 4}, {50, 50, 4}}};
    // Planes are appended, 1 + 2 = 3 in table order, but the size is a single value that each
    // water block overwrites, so 250 replaces 100.
    const std::vector<TableBlock> blocks = {
        {9, files::ifo_water_block(100.0f, first), {}},
        {9, files::ifo_water_block(250.0f, second), {}},
    };
    const IfoFile file = read_ifo(write_block_table(blocks)).value();
    EXPECT_EQ(file.water_planes, (std::vector<WaterPlane>{first[0], second[0], second[1]}));
    EXPECT_EQ(file.water_size, 250.0f);
}

TEST(IfoFile, spawn_point_without_basic_spawns_keeps_its_tactic_spawns) {
    // A basic count of 0 must not end the record: the tactic count and its two entries still
    // follow and have to be read from the right place.
    const std::vector<IfoMonsterSpawnPoint> points = {
        IfoMonsterSpawnPoint{object("camp", 0), {}, {{7, 1}, {8, 4}}, {1, 2, 3, 4}}};
    const std::vector<TableBlock> blocks = {{8, files::ifo_monster_spawns_block(points), {}}};
    const IfoFile file = read_ifo(write_block_table(blocks)).value();
    ASSERT_EQ(file.monster_spawns.size(), 1u);
    EXPECT_TRUE(file.monster_spawns[0].basic_spawns.empty());
    EXPECT_EQ(file.monster_spawns[0].tactic_spawns, (std::vector<IfoMonsterSpawn>{{7, 1}, {8, 4}}));
}

TEST(IfoFile, block_type_above_twelve_fails_before_its_offset_is_used) {
    // 13 is the first type past the valid range. The offset is unusable too, so getting the type
    // message instead of an end-of-file error proves which check comes first. The skip options do
    // not hide an unknown type.
    for (std::uint32_t type : {13u, 200u, 0xFFFFFFFFu}) {
        const std::vector<TableBlock> blocks = {
            {1, files::ifo_objects_block(std::vector<IfoObject>{object("a", 1)}), {}},
            {type, {}, 0xFFFFFFF0u},
        };
        auto result = read_ifo(write_block_table(blocks), zone_database_options());
        ASSERT_FALSE(result) << type;
        EXPECT_EQ(result.error().message(), fmt::format("Invalid block type {}", type));
    }
}

TEST(IfoFile, zone_database_options_pass_over_a_truncated_effect_block) {
    IfoFile block = sample_block();
    block.effect_objects.clear();
    std::vector<TableBlock> blocks = {
        {2, files::ifo_npcs_block(block.npcs), {}},
        {8, files::ifo_monster_spawns_block(block.monster_spawns), {}},
        {12, files::ifo_event_objects_block(block.event_objects), {}},
        {5, files::ifo_effect_objects_block(sample_block().effect_objects), {}},
    };
    Bytes bytes = write_block_table(blocks);
    // The effect block is last in the table and its data ends the file, so removing 5 bytes
    // damages that block and leaves the other three whole.
    bytes.resize(bytes.size() - 5);

    auto full = read_ifo(bytes);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message(), "Unexpected end of file");

    // With effects skipped, the missing bytes are never asked for and the same input that failed
    // above now reads.
    const IfoFile file = read_ifo(bytes, zone_database_options()).value();
    EXPECT_EQ(file.npcs, block.npcs);
    EXPECT_EQ(file.monster_spawns, block.monster_spawns);
    EXPECT_EQ(file.event_objects, block.event_objects);
    EXPECT_TRUE(file.effect_objects.empty());
}

TEST(IfoFile, each_skip_flag_passes_over_a_block_pointing_past_the_end) {
    using Flag = bool IfoReadOptions::*;
    // Type 7 has no row because it has no flag; it is passed over in any case.
    const std::pair<std::uint32_t, Flag> cases[] = {
        {1, &IfoReadOptions::skip_deco_objects},   {2, &IfoReadOptions::skip_npcs},
        {3, &IfoReadOptions::skip_cnst_objects},   {4, &IfoReadOptions::skip_sound_objects},
        {5, &IfoReadOptions::skip_effect_objects}, {6, &IfoReadOptions::skip_animated_objects},
        {8, &IfoReadOptions::skip_monster_spawns}, {9, &IfoReadOptions::skip_water_planes},
        {10, &IfoReadOptions::skip_warp_objects},  {11, &IfoReadOptions::skip_type11_objects},
        {12, &IfoReadOptions::skip_event_objects},
    };
    for (const auto& [type, flag] : cases) {
        // Offset 0x10000 is 65536, far beyond this table of one entry. The read must fail without
        // the flag and give an empty file with it, so a flag tied to the wrong type is caught on
        // both sides.
        const std::vector<TableBlock> blocks = {{type, {}, 0x10000u}};
        const Bytes bytes = write_block_table(blocks);
        auto damaged = read_ifo(bytes);
        ASSERT_FALSE(damaged) << type;
        EXPECT_EQ(damaged.error().message(), "Unexpected end of file");
        IfoReadOptions options;
        options.*flag = true;
        EXPECT_EQ(read_ifo(bytes, options).value(), IfoFile{}) << type;
    }
}

TEST(IfoFile, damaged_records_fail_with_unexpected_end_of_file) {
    const Bytes whole = files::write_ifo(sample_block());
    // An object block starts with a 4-byte count, followed by the first name's length byte. Only
    // these 5 bytes are kept and the length is set to 200, so the name is promised but absent.
    Bytes name_past_end = files::ifo_objects_block(std::vector<IfoObject>{object("x", 1)});
    name_past_end.resize(5);
    name_past_end[4] = 200;
    Bytes spawn_count_too_big = files::ifo_monster_spawns_block(sample_block().monster_spawns);
    // The cuts at 3 and 30 bytes fall inside the block count and inside the fourth table entry,
    // since 4 + 3 * 8 = 28. Further down, one block claims 0x7FFFFFFF objects and holds none,
    // which must fail without room being reserved for them, and the water block has its size of
    // 1.0 but no plane count.
    const Bytes cases[] = {
        Bytes(whole.begin(), whole.begin() + 3),
        Bytes(whole.begin(), whole.begin() + 30),
        Bytes(whole.begin(), whole.end() - 1),
        write_block_table(std::vector<TableBlock>{{3, files::ifo_objects_block({}), 0xFFFFFFFFu}}),
        write_block_table(std::vector<TableBlock>{{1, Bytes{0xFF, 0xFF, 0xFF, 0x7F}, {}}}),
        write_block_table(std::vector<TableBlock>{{10, name_past_end, {}}}),
        write_block_table(std::vector<TableBlock>{{9, Bytes{0, 0, 0x80, 0x3F}, {}}}),
    };
    for (const Bytes& bytes : cases) {
        auto result = read_ifo(bytes);
        ASSERT_FALSE(result) << bytes.size();
        EXPECT_EQ(result.error().message(), "Unexpected end of file");
    }
}

TEST(IfoFile, spawn_entries_of_one_block_read_many_times_stay_bounded_by_the_file) {
    // Ten spawn points fit in the file; their thousand spawn entries of at least 9 bytes do not.
    std::vector<IfoMonsterSpawnPoint> points = {IfoMonsterSpawnPoint{object("", 0), {}, {}, {}}};
    points[0].basic_spawns.resize(100);
    std::vector<TableBlock> blocks = {{8, files::ifo_monster_spawns_block(points), {}}};
    // The table takes 4 + 8 * 10 = 84 bytes, so the nine added entries point at the first block's
    // data. Each block on its own is valid; read ten times they ask for 1000 spawn entries, at
    // least 9000 bytes, from a file of about 1000.
    blocks.resize(10, TableBlock{8, {}, 4 + 8 * 10});
    const Bytes bytes = write_block_table(blocks);
    // Guards the test itself: if the ten spawn points did not fit, the read could fail on their
    // number and the limit on spawn entries would go untested.
    ASSERT_LE(10u, bytes.size() / 86) << "the spawn points alone would fit";
    auto result = read_ifo(bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "Unexpected end of file");
}

TEST(IfoFile, read_object_reads_one_header_at_the_cursor) {
    vosk_testing_files::ByteWriter out;
    out.u8(0xEE);
    files::write_ifo_object(out, object("lamp", 77));
    const Bytes bytes = out.take();
    VoskFileReader reader(bytes);
    // Skips the 0xEE byte, so a reader that began at 0 would take it as the name's length. The
    // final position shows that the header was consumed to its last byte and no further.
    reader.position = 1;
    EXPECT_EQ(vosk_file_readers::read_object(reader).value(), object("lamp", 77));
    EXPECT_EQ(reader.position, bytes.size());
}

} // namespace
