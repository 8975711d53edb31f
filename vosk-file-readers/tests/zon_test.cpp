/*
 * Checks ZonFile::read, which follows a table of type and offset entries to the blocks of a zone
 * description. Block type 0 is the zone info, 1 the event positions, 2 the textures and 3 the
 * tiles. Tests either encode a whole zone with write_zon or lay out single blocks with
 * write_block_table, which can also give an entry a false offset. Reading goes through read_zon,
 * and skipping supplies the options that leave one type out. The last test covers
 * rotate_second_layer_uv, which works on coordinates and needs no file.
 */
#include "vosk-file-readers/src/zon.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "testing/files/zon_writer.hpp"

namespace {

using vosk_file_readers::Vec2;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers::ZonEventPosition;
using vosk_file_readers::ZonFile;
using vosk_file_readers::ZonReadOptions;
using vosk_file_readers::ZonTile;
using vosk_file_readers::ZonTileRotation;
using vosk_testing_files::Bytes;
using vosk_testing_files::TableBlock;
using vosk_testing_files::write_block_table;
namespace files = vosk_testing_files;

// Sets the one skip flag that belongs to a block type, so a test can loop over types 0 to 3. With
// a higher number nothing is skipped.
ZonReadOptions skipping(std::uint32_t type) {
    ZonReadOptions options;
    options.skip_zone_info = type == 0;
    options.skip_event_positions = type == 1;
    options.skip_textures = type == 2;
    options.skip_tiles = type == 3;
    return options;
}

vosk_core::Result<ZonFile> read_zon(const Bytes& bytes, const ZonReadOptions& options = {}) {
    VoskFileReader reader(bytes);
    return ZonFile::read(reader, options);
}

// The cast lets a test put a number that names no enumerator, such as 7, into a tile so that it
// can be written to a file.
ZonTile tile(std::uint32_t rotation) {
    return ZonTile{1, 2, 3, 4, true, static_cast<ZonTileRotation>(rotation)};
}

ZonFile sample_zone() {
    ZonFile zone;
    zone.grid_per_patch = 4.0f;
    zone.grid_size = 250.0f;
    // The second event has an empty name and a negative coordinate, so both must survive the round
    // trip.
    zone.event_positions = {{"start", {520000, 520000, 0}}, {"", {-1, 2.5f, 3}}};
    zone.tile_textures = {"3DDATA/TERRAIN/A.DDS", "3DDATA/TERRAIN/B.DDS"};
    zone.tiles = {tile(0), ZonTile{0, 1, 0, 0, false, ZonTileRotation::Transpose}};
    return zone;
}

TEST(ZonFile, reads_every_block_of_a_whole_description) {
    const ZonFile zone = read_zon(files::write_zon(sample_zone())).value();
    EXPECT_EQ(zone, sample_zone());
    EXPECT_EQ(zone.grid_per_patch * 16 * zone.grid_size, 16000.0f) << "block edge in centimetres";
}

TEST(ZonFile, an_empty_block_table_gives_an_empty_description) {
    // Four zero bytes are a table count of 0. The 0xFF bytes behind it would fail as entries or
    // offsets if anything after the count were read.
    Bytes bytes = {0, 0, 0, 0};
    bytes.insert(bytes.end(), 64, 0xFF);
    EXPECT_EQ(read_zon(bytes).value(), ZonFile{});
}

TEST(ZonFile, reads_known_block_types_and_passes_over_others) {
    const std::vector<ZonTile> tiles = {tile(2)};
    const std::vector<ZonEventPosition> events = {{"arrival", {1, 2, 3}}};
    const std::vector<TableBlock> blocks = {
        {0, files::zon_zone_info_block(4, 250.0f), {}},
        {3, files::zon_tiles_block(tiles), {}},
        {7, Bytes{0xFF, 0xFF}, 0xFFFFFFF0u},
        {1, files::zon_event_positions_block(events), {}},
    };
    const ZonFile zone = read_zon(write_block_table(blocks)).value();
    EXPECT_EQ(zone.grid_per_patch, 4.0f);
    EXPECT_EQ(zone.grid_size, 250.0f);
    EXPECT_EQ(zone.tiles, tiles);
    EXPECT_EQ(zone.event_positions, events);
}

TEST(ZonFile, repeated_blocks_add_up_in_file_order_and_a_later_zone_info_wins) {
    const std::vector<std::string> first = {"A", "B"};
    const std::vector<std::string> second = {"C"};
    const std::vector<TableBlock> blocks = {
        {2, files::zon_textures_block(first), {}},
        {0, files::zon_zone_info_block(2, 100.0f), {}},
        {2, files::zon_textures_block(second), {}},
        {0, files::zon_zone_info_block(8, 50.0f), {}},
    };
    // The two texture blocks append to one list, giving A, B, C, while the second zone info
    // replaces both values of the first: 2 and 100 become 8 and 50.
    const ZonFile zone = read_zon(write_block_table(blocks)).value();
    EXPECT_EQ(zone.tile_textures, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(zone.grid_per_patch, 8.0f);
    EXPECT_EQ(zone.grid_size, 50.0f);
}

TEST(ZonFile, tile_rotation_outside_zero_to_six_fails_unless_tiles_are_skipped) {
    for (std::uint32_t rotation : {0u, 1u, 5u, 6u}) {
        const std::vector<ZonTile> tiles = {tile(rotation)};
        const std::vector<TableBlock> blocks = {{3, files::zon_tiles_block(tiles), {}}};
        EXPECT_EQ(read_zon(write_block_table(blocks)).value().tiles, tiles) << rotation;
    }
    for (std::uint32_t rotation : {7u, 9u, 0x80000000u, 0xFFFFFFFFu}) {
        // A valid tile comes first, which shows that one bad rotation fails the whole read and
        // does not just end the tile list.
        const std::vector<ZonTile> tiles = {tile(0), tile(rotation)};
        const std::vector<std::string> textures = {"T"};
        const std::vector<TableBlock> blocks = {
            {2, files::zon_textures_block(textures), {}},
            {3, files::zon_tiles_block(tiles), {}},
        };
        const Bytes bytes = write_block_table(blocks);
        auto failed = read_zon(bytes);
        ASSERT_FALSE(failed) << rotation;
        EXPECT_EQ(failed.error().message(), "Invalid tile rotation");

        // With tiles skipped the rotations are not checked, and the texture block from the same
        // bytes still loads.
        const ZonFile skipped = read_zon(bytes, skipping(3)).value();
        EXPECT_TRUE(skipped.tiles.empty());
        EXPECT_EQ(skipped.tile_textures, textures);
    }
}

TEST(ZonFile, each_skip_flag_passes_over_a_damaged_block_of_its_type) {
    const std::vector<std::string> textures = {"KEPT"};
    for (std::uint32_t type = 0; type < 4; ++type) {
        // The damaged block points past the end; a sound block of another type follows it.
        const std::uint32_t other = type == 2 ? 3 : 2;
        const std::vector<TableBlock> blocks = {
            {type, {}, 0x10000u},
            {other, other == 2 ? files::zon_textures_block(textures) : files::zon_tiles_block({}), {}},
        };
        const Bytes bytes = write_block_table(blocks);
        auto damaged = read_zon(bytes);
        // Failing first without the flag shows that the damage is real, so the success below comes
        // from the skip.
        ASSERT_FALSE(damaged) << type;
        EXPECT_EQ(damaged.error().message(), "Unexpected end of file");
        const auto skipped = read_zon(bytes, skipping(type));
        ASSERT_TRUE(skipped) << type;
        EXPECT_EQ(skipped->tile_textures, other == 2 ? textures : std::vector<std::string>{});
    }
}

TEST(ZonFile, damaged_tables_and_blocks_fail_with_unexpected_end_of_file) {
    const Bytes whole = files::write_zon(sample_zone());
    // A texture count of 0xFFFFFFFF with data for a single entry behind it.
    Bytes huge_count = write_block_table(std::vector<TableBlock>{{2, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 'A'}, {}}});
    // In order: cut inside the table count, cut after 20 bytes, last byte missing, the huge
    // texture count, a zone info block of 19 bytes that is too short, and an offset past the end.
    const Bytes cases[] = {
        Bytes(whole.begin(), whole.begin() + 2),
        Bytes(whole.begin(), whole.begin() + 20),
        Bytes(whole.begin(), whole.end() - 1),
        huge_count,
        write_block_table(std::vector<TableBlock>{{0, Bytes(19, 0), {}}}),
        write_block_table(std::vector<TableBlock>{{1, files::zon_event_positions_block({}), 0xFFFFFFFFu}}),
    };
    for (const Bytes& bytes : cases) {
        auto result = read_zon(bytes);
        ASSERT_FALSE(result) << bytes.size();
        EXPECT_EQ(result.error().message(), "Unexpected end of file");
    }
}

TEST(ZonFile, entries_pointing_at_one_block_add_up_only_while_the_file_could_hold_them) {
    const std::vector<std::string> paths(20, "");
    const Bytes content = files::zon_textures_block(paths);
    // The table takes 4 bytes for the count and 8 for each entry, so with two entries the first
    // content starts at 20. The second entry has no content of its own and points there, which
    // gives 20 + 20 = 40 textures.
    const std::uint32_t at = 4 + 8 * 2;
    const std::vector<TableBlock> twice = {{2, content, {}}, {2, {}, at}};
    EXPECT_EQ(read_zon(write_block_table(twice)).value().tile_textures.size(), 40u);

    std::vector<TableBlock> many = {{2, content, {}}};
    // resize adds nine entries that share the first block. The table has grown to ten entries, so
    // the content now starts at 4 + 8 * 10 = 84, and this offset must change along with the entry
    // count.
    many.resize(10, TableBlock{2, {}, 4 + 8 * 10});
    auto result = read_zon(write_block_table(many));
    // Ten entries of 20 paths ask for 200 in total, more than a file this small could hold.
    // Sharing a block must not let a short file grow into a huge list.
    ASSERT_FALSE(result) << "200 entries from a file of " << write_block_table(many).size() << " bytes";
    EXPECT_EQ(result.error().message(), "Unexpected end of file");
}

TEST(ZonTileRotation, transforms_the_second_layers_coordinates) {
    // The coordinates differ from each other and from their complements 0.875 and 0.75, so no two
    // different transforms give the same pair. All four values are exact in binary, which makes
    // the equality test reliable.
    const Vec2<float> uv{0.125f, 0.25f};
    struct Case {
        ZonTileRotation rotation;
        Vec2<float> expected;
    };
    const Case cases[] = {
        {ZonTileRotation::Unknown, {0.125f, 0.25f}},        {ZonTileRotation::None, {0.125f, 0.25f}},
        {ZonTileRotation::FlipHorizontal, {0.875f, 0.25f}}, {ZonTileRotation::FlipVertical, {0.125f, 0.75f}},
        {ZonTileRotation::Flip, {0.875f, 0.75f}},           {ZonTileRotation::Clockwise90, {0.25f, 0.875f}},
        {ZonTileRotation::Transpose, {0.25f, 0.125f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vosk_file_readers::rotate_second_layer_uv(c.rotation, uv), c.expected)
            << static_cast<int>(c.rotation);
    }
}

} // namespace
