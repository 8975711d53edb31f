#pragma once

// The terrain of the generated zones: empty model lists for every zone, and for zone 1 a 4 × 4
// block terrain (blocks 30 to 33 by 30 to 33) with rolling heights, four tile textures mixed by
// varied tiles, a lightmap per block, two water planes and the sky meshes and images of every
// sky row, so that the viewers and the game have a zone to show. Zone 1's minimap is its ground:
// each tile's texture shrunk to 4 × 4 pixels, 64 pixels a block, the first block's corner at pixel
// (64, 64) of a 384 × 384 image.

#include <cstdint>
#include <string>

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

// Blocks of zone 1's terrain: columns and rows first_terrain_block to first_terrain_block + 3.
inline constexpr std::size_t first_terrain_block = 30;
inline constexpr std::size_t terrain_blocks_per_side = 4;
inline constexpr const char* terrain_zone_folder = "3DDATA/MAPS/SAMPLE/Z001";
// The title zone: zone 1's blocks, textures and objects, without its people, monsters, gates and
// water, on ground flattened around the character-select slots and the creation preview (a circle
// of 14 m around (5200 m, 5204 m), 0.9 m high, sloping up to the hills over the next 16 m).
inline constexpr const char* title_zone_folder = "3DDATA/MAPS/SAMPLE/Z004";
inline constexpr float title_ground_height = 90.0f; // centimetres

// Height sample (column, row) of block (block_x, block_y) in centimetres; neighbouring blocks share
// their edge samples.
[[nodiscard]] float sample_terrain_height(std::size_t block_x, std::size_t block_y, std::size_t column,
                                          std::size_t row);

// The title zone's height sample, as `sample_terrain_height`.
[[nodiscard]] float title_terrain_height(std::size_t block_x, std::size_t block_y, std::size_t column, std::size_t row);

// Needs the zone files of `add_world_tables`.
void add_zone_terrain_files(SampleDataTree& tree);

// Copies zone 1 into the title zone's folder; needs the files of `add_zone_object_files`.
void add_title_zone_files(SampleDataTree& tree);

// A 4 × 4 DXT1 texture of one RGB565 colour, as a DDS file.
[[nodiscard]] vosk_testing_files::Bytes solid_dds(std::uint16_t rgb565);

} // namespace vosk_testing_sample_data
