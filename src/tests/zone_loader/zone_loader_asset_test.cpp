/*
 * Checks the position queries of a zone whose table holds one small block. A game position is
 * turned into a column, which grows with x, and a row, which shrinks as y grows, and the block in
 * that slot answers with an interpolated height or with a tile's texture index. A position outside
 * the table or over an empty slot gives zero rather than an error.
 */
#include "src/zone_loader/zone_loader_asset.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;

constexpr float bs = 16000.0f; // 4 grid per patch × 16 × 250

// A 3 × 3 height map whose sample (c, r) is 100 r + c.
vfr::HimFile small_him() {
    vfr::HimFile him;
    him.width = 3;
    him.height = 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            him.heights.push_back(static_cast<float>(100 * r + c));
        }
    }
    return him;
}

ZoneLoaderAsset zone_with_block(std::size_t bx, std::size_t by) {
    ZoneLoaderAsset zone;
    zone.zon.grid_per_patch = 4.0f;
    zone.zon.grid_size = 250.0f;
    // The tile query adds the second and fourth numbers: 5 + 2 = 7 for tile 0 and 7 + 1 = 8 for
    // tile 1.
    zone.zon.tiles = {{0, 5, 0, 2, false, vfr::ZonTileRotation::None}, {0, 7, 0, 1, false, vfr::ZonTileRotation::None}};
    zone.blocks.resize(zone_block_slots);
    auto block = std::make_unique<ZoneLoaderBlock>();
    block->block_x = bx;
    block->block_y = by;
    block->him = small_him();
    // Slots run row by row, so block (30, 31) lands at 31 × 64 + 30 = 2014.
    zone.blocks[by * zone_block_columns + bx] = std::move(block);
    return zone;
}

// Game x of column position fx, game y of row position fy.
float game_x(float fx) {
    return fx * bs;
}
float game_y(float fy) {
    // Row 31 begins at y = 34 × 16000 and ends at 33 × 16000, where row 32 begins.
    return (65.0f - fy) * bs;
}

TEST(ZoneLoaderAsset, terrain_height_interpolates_the_block_under_a_position_and_is_zero_elsewhere) {
    const ZoneLoaderAsset zone = zone_with_block(30, 31);
    // Converting a NaN or an infinity to an integer is undefined in C++, so such positions must be
    // turned away before a slot is computed from them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, expected;
        const char* what;
    };
    // Three samples span two intervals per block. At (30.25, 31.75) the sample position is column
    // 0.25 × 2 = 0.5 and row 0.75 × 2 = 1.5, which gives 100 × 1.5 + 0.5 = 150.5.
    const Case cases[] = {
        {game_x(30.0f), game_y(31.0f), 0.0f, "corner with the smallest x and largest y: first sample"},
        {game_x(30.5f), game_y(31.0f), 1.0f, "middle of the top edge: sample (1, 0)"},
        {game_x(30.25f), game_y(31.75f), 150.5f, "between four samples"},
        {game_x(30.999f), game_y(31.999f), 201.798f, "near the far corner"},
        {game_x(29.5f), game_y(31.5f), 0.0f, "block to the west is absent"},
        {game_x(30.5f), game_y(64.5f), 0.0f, "row 64 is beyond the table"},
        {game_x(-0.5f), game_y(31.5f), 0.0f, "column below 0"},
        {game_x(64.0f), game_y(30.0f), 0.0f, "column 64 is not block (0, row + 1)"},
        {nan, game_y(31.5f), 0.0f, "x not a number"},
        {game_x(30.5f), nan, 0.0f, "y not a number"},
        {std::numeric_limits<float>::infinity(), game_y(31.5f), 0.0f, "x infinite"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(zone.get_terrain_height(c.x, c.y), c.expected, 0.05f) << c.what;
    }
}

TEST(ZoneLoaderAsset, column_64_does_not_wrap_to_the_next_row) {
    // Block (0, 32) is where slot 31 × 64 + 64 would land.
    const ZoneLoaderAsset zone = zone_with_block(0, 32);
    EXPECT_EQ(zone.get_terrain_height(game_x(64.5f), game_y(31.5f)), 0.0f);
    EXPECT_EQ(zone.get_tile_index(game_x(64.5f), game_y(31.5f)), 0u);
    // The middle of block (0, 32) is sample (1, 1), height 101. This shows that the block is in
    // place and that the zeros above come from rejecting column 64.
    EXPECT_NE(zone.get_terrain_height(game_x(0.5f), game_y(32.5f)), 0.0f);
}

TEST(ZoneLoaderAsset, tile_index_is_the_upper_layer_texture_of_the_tile_under_a_position) {
    ZoneLoaderAsset zone = zone_with_block(30, 31);
    EXPECT_EQ(zone.get_tile_index(game_x(30.5f), game_y(31.5f)), 0u) << "no tile map";

    vfr::TilFile til;
    til.width = 2;
    til.height = 2;
    // Two tiles per side: (30.25, 31.25) reads entry 0, tile 0, texture 7, while (30.25, 31.75)
    // reads entry 2, the unknown tile 9, and gives 0.
    til.tile_indexes = {0, 1, 9, 1}; // 9 is not in the ZON tile list
    zone.blocks[31 * zone_block_columns + 30]->til = til;
    struct Case {
        float fx, fy;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{30.25f, 31.25f, 7u}, Case{30.75f, 31.25f, 8u}, Case{30.25f, 31.75f, 0u},
                          Case{30.75f, 31.75f, 8u}, Case{31.25f, 31.25f, 0u}}) {
        EXPECT_EQ(zone.get_tile_index(game_x(c.fx), game_y(c.fy)), c.expected) << c.fx << ", " << c.fy;
    }
}

TEST(ZoneLoaderAsset, zone_files_are_joined_beneath_the_zone_folder) {
    EXPECT_EQ(zone_file_path("3DDATA/MAPS/A", "31_32.HIM"), "3DDATA/MAPS/A/31_32.HIM");
    // An empty folder must not leave a leading slash.
    EXPECT_EQ(zone_file_path("", "31_32.HIM"), "31_32.HIM");
}

} // namespace
} // namespace vosk_client
