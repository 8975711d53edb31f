/*
 * Checks how a terrain block's height map and tile map become a texture list, packed tile
 * descriptors, a render mesh, a collider and a lightmap path. The inputs are small hand-made
 * blocks, and the expected values follow from their height formula and tile lists. Slot 0 of the
 * texture list is the lightmap; a descriptor holds the slot of layer 1 in its low byte, that of
 * layer 2 in the next, and the rotation from bit 16. The tile map is indexed ty × 16 + tx but the
 * descriptors tx × 16 + ty, so the same tile has swapped indices on the two sides.
 */
#include "src/zone_loader/terrain_block.hpp"

#include <cmath>
#include <variant>

#include <gtest/gtest.h>

#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/render/terrain_material.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using ImageHandle = engine::Handle<engine::Image>;

// Distinct weak handles standing for images.
std::vector<ImageHandle> images(std::size_t count, std::uint64_t first = 100) {
    std::vector<ImageHandle> out;
    for (std::size_t n = 0; n < count; ++n) {
        // With the default start the ids are 100, 101 and so on, so they can't be confused with
        // the lightmap handle, whose id is 7.
        out.push_back(ImageHandle::weak_of(engine::AssetId{1, first + n}));
    }
    return out;
}

// Fills the map row by row, so sample (c, r) sits at r × 65 + c. The 65 samples a side bound 64
// steps.
vfr::HimFile him_65(float (*height)(int c, int r)) {
    vfr::HimFile him;
    him.width = 65;
    him.height = 65;
    for (int r = 0; r < 65; ++r) {
        for (int c = 0; c < 65; ++c) {
            him.heights.push_back(height(c, r));
        }
    }
    return him;
}

void expect_near(engine::Vec3 actual, engine::Vec3 expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
    }
}

ZoneLoaderBlock block_with_tiles(std::vector<std::uint32_t> tiles) {
    ZoneLoaderBlock block;
    block.block_x = 3;
    block.block_y = 4;
    // Heights grow by 10 cm per column but 1 cm per row, so swapped axes give a different result:
    // H(1, 0) = 10, H(0, 1) = 1.
    block.him = him_65([](int c, int r) { return static_cast<float>(c * 10 + r); });
    // An empty list leaves the block without a tile map, which is a case of its own and not the
    // same as a map full of zeros.
    if (!tiles.empty()) {
        block.til = vfr::TilFile{16, 16, std::move(tiles)};
    }
    return block;
}

TEST(TerrainBlock, a_block_without_tile_map_uses_zon_tile_0_everywhere) {
    ZoneLoaderAsset zone;
    // The second tile would resolve to texture 0 for both layers, so picking it by mistake would
    // change the texture list.
    zone.zon.tiles = {{2, 0, 1, 1, true, vfr::ZonTileRotation::Clockwise90}, {0, 0, 0, 0, false, {}}};
    const auto zone_textures = images(4);
    const auto lightmap = ImageHandle::weak_of(engine::AssetId{1, 7});
    const TerrainBlockTextures out = build_terrain_block_textures(zone, block_with_tiles({}), lightmap, zone_textures);
    // The lightmap plus one slot for each of the two layers of tile 0.
    ASSERT_EQ(out.textures.size(), 3u);
    EXPECT_EQ(out.textures[0], lightmap);
    EXPECT_EQ(out.textures[1], zone_textures[3]); // layer 1: 2 + 1
    EXPECT_EQ(out.textures[2], zone_textures[1]); // layer 2: 0 + 1
    for (std::uint32_t info : out.tile_info) {
        EXPECT_EQ(info, 1u | (2u << 8) | (5u << 16));
    }
}

TEST(TerrainBlock, textures_beyond_the_material_limit_show_the_lightmap_and_warn_at_each_use) {
    vosk_core::LogCapture logs;
    ZoneLoaderAsset zone;
    std::vector<std::uint32_t> tiles(256);
    for (std::uint32_t t = 0; t < 120; ++t) {
        // Both layers of tile t use texture t, so the two slot bytes of a descriptor are equal and
        // each tile needs just one slot.
        zone.zon.tiles.push_back({t, t, 0, 0, false, vfr::ZonTileRotation::None});
    }
    // Tile (tx, ty) holds (tx × 16 + ty) mod 120: the first 99 distinct textures get slots 1 to 99.
    for (std::uint32_t tx = 0; tx < 16; ++tx) {
        for (std::uint32_t ty = 0; ty < 16; ++ty) {
            tiles[ty * 16 + tx] = (tx * 16 + ty) % 120;
        }
    }
    const auto zone_textures = images(120);
    const TerrainBlockTextures out =
        build_terrain_block_textures(zone, block_with_tiles(tiles), ImageHandle(), zone_textures);
    ASSERT_EQ(out.textures.size(), TERRAIN_MATERIAL_MAX_TEXTURES);
    EXPECT_EQ(out.textures[99], zone_textures[98]);
    // 5 × 16 + 2 = 82, and texture n gets slot n + 1 here because the textures first appear in
    // rising order.
    EXPECT_EQ(out.tile_info[5 * 16 + 2], 83u | (83u << 8)); // texture 82
    EXPECT_EQ(out.tile_info[6 * 16 + 3], 0u);               // texture 99 did not fit
    // 8 × 16 = 128, and 128 mod 120 = 8. The texture got its slot before the list was full, so it
    // still resolves afterwards.
    EXPECT_EQ(out.tile_info[8 * 16 + 0], 9u | (9u << 8));   // texture 8 again: its slot is reused
    // 14 × 16 = 224, and 224 mod 120 = 104, which is past the last texture that got a slot.
    EXPECT_EQ(out.tile_info[14 * 16 + 0], 0u);              // texture 104 did not fit either
    // 42 tiles use one of the 21 textures that did not fit, each with two layers.
    EXPECT_EQ(logs.count("Reached maximum TERRAIN_MATERIAL_MAX_TEXTURES for block (3, 4)"), 84u);
}

TEST(TerrainBlock, invalid_tile_and_layer_numbers_use_slot_0_and_warn_once_per_block) {
    vosk_core::LogCapture logs;
    ZoneLoaderAsset zone;
    zone.zon.tiles = {{0, 1, 0, 0, false, vfr::ZonTileRotation::None}, {5, 0, 2, 0, false, vfr::ZonTileRotation::Flip}};
    std::vector<std::uint32_t> tiles(256, 0);
    tiles[1] = 1;  // layer 1 is 7, beyond the two zone textures
    tiles[2] = 40; // not in the tile list
    // Uses the same bad tile a second time, so the single expected warning shows that repeats
    // within a block stay quiet.
    tiles[3] = 1;
    const TerrainBlockTextures out =
        build_terrain_block_textures(zone, block_with_tiles(tiles), ImageHandle(), images(2));
    // Lightmap, texture 0 and texture 1; the invalid layer takes up no slot.
    EXPECT_EQ(out.textures.size(), 3u);
    EXPECT_EQ(out.tile_info[0], 1u | (2u << 8));
    // Only the invalid layer falls back to slot 0: layer 2 still resolves to texture 0 in slot 1,
    // and the rotation is kept.
    EXPECT_EQ(out.tile_info[1 * 16], 0u | (1u << 8) | (4u << 16));
    // With an unknown tile number there are no layers or rotation to read, so the whole descriptor
    // is 0.
    EXPECT_EQ(out.tile_info[2 * 16], 0u);
    EXPECT_EQ(logs.count("Invalid tile layer1 id 7, tile.layer1: 5 + tile.offset1: 2"), 1u);
    EXPECT_EQ(logs.count("Invalid tile index 40 for block (3, 4)"), 1u);
}

TEST(TerrainBlock, mesh_has_25_vertices_per_tile_with_heights_normals_uvs_and_tile_descriptors) {
    const ZoneLoaderBlock block = block_with_tiles({});
    TerrainBlockTextures textures;
    // Layer slots 1 and 2 with rotation 5, in all tiles except the one set next.
    textures.tile_info.fill(0x00050201u);
    textures.tile_info[1] = 0x0003u; // tile (0, 1)
    const engine::Mesh mesh = build_terrain_mesh(block.him, textures);
    // `std::get` throws when the attribute is stored as another type, so these lines check the
    // element types as well.
    const auto& positions = std::get<std::vector<engine::Vec3>>(*mesh.attribute(engine::mesh_attribute::Position));
    const auto& normals = std::get<std::vector<engine::Vec3>>(*mesh.attribute(engine::mesh_attribute::Normal));
    const auto& uv = std::get<std::vector<engine::Vec2>>(*mesh.attribute(engine::mesh_attribute::Uv0));
    const auto& tile_uv = std::get<std::vector<engine::Vec2>>(*mesh.attribute(Vertex_Uv2));
    const auto& info = std::get<std::vector<std::uint32_t>>(*mesh.attribute(Vertex_TileInfo));
    ASSERT_EQ(positions.size(), terrain_block_vertices);
    // 256 tiles × 25 vertices. Tiles share no vertices at their borders, because each vertex
    // carries the descriptor of its own tile.
    ASSERT_EQ(mesh.vertex_count(), 6400u);
    // Vertex 0: H(0, 0) = 0; normal from H(0,0), H(1,0) = 10, H(0,0), H(0,1) = 1, in metres.
    EXPECT_EQ(positions[0], engine::Vec3(0.0f, 0.0f, 0.0f));
    // At the border the missing neighbour is replaced by the sample itself, so the difference is 0
    // − 0.1 m, halved to −0.05.
    const float nx = (0.0f - 0.1f) * 0.5f;
    const float nz = (0.0f - 0.01f) * 0.5f;
    const engine::Vec3 n0 = engine::Vec3(nx, 1.0f, nz) / std::sqrt(nx * nx + nz * nz + 1.0f);
    EXPECT_NEAR(normals[0].x, n0.x, 1e-6f);
    EXPECT_NEAR(normals[0].z, n0.z, 1e-6f);
    // Tile (0, 1), vertex vx 4 vz 2: column 4, row 6.
    const std::size_t v = 25 + 2 * 5 + 4;
    // Steps are 2.5 m: x = 4 × 2.5 and z = 6 × 2.5, while the height is 4 × 10 + 6 = 46 cm.
    expect_near(positions[v], engine::Vec3(10.0f, 0.46f, 15.0f));
    EXPECT_EQ(uv[v], engine::Vec2(4.0f * 0.015625f, 6.0f * 0.015625f));
    // The tile coordinate restarts in each tile and runs from 0 to 1 over its four steps: 4 / 4
    // and 2 / 4.
    EXPECT_EQ(tile_uv[v], engine::Vec2(1.0f, 0.5f));
    EXPECT_EQ(info[v], 0x0003u);
    EXPECT_EQ(info[0], 0x00050201u);
    const auto& indices = std::get<std::vector<std::uint16_t>>(mesh.indices);
    ASSERT_EQ(indices.size(), 256u * 16u * 6u);
    // A cell is two triangles, and 5 is the vertex below 0 because a tile row has five vertices.
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 5, 1, 1, 5, 6}));
    // A tile takes 16 cells × 6 = 96 indices, so the second tile begins here with the same pattern
    // shifted by 25.
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin() + 96, indices.begin() + 99),
              (std::vector<std::uint16_t>{25, 30, 26}));
}

TEST(TerrainBlock, collider_covers_the_whole_height_map) {
    const ZoneLoaderBlock block = block_with_tiles({});
    const engine::TriMesh collider = build_terrain_collider(block.him);
    // The collider, unlike the mesh, shares vertices between tiles: one for each height sample.
    ASSERT_EQ(collider.vertices.size(), 65u * 65u);
    ASSERT_EQ(collider.indices.size(), 64u * 64u * 6u);
    // Row 2, column 64, the far edge of the block: x = 64 × 2.5, height 64 × 10 + 2 = 642 cm, z =
    // 2 × 2.5.
    expect_near(collider.vertices[65 * 2 + 64], engine::Vec3(160.0f, 6.42f, 5.0f));
    EXPECT_EQ(std::vector<std::uint32_t>(collider.indices.begin(), collider.indices.begin() + 6),
              (std::vector<std::uint32_t>{0, 65, 1, 1, 65, 66}));
    // A height map without samples must give an empty collider.
    EXPECT_TRUE(build_terrain_collider(vfr::HimFile{}).vertices.empty());
}

TEST(TerrainBlock, lightmap_path_names_the_block_twice) {
    // The block's name serves both as the folder and as the start of the file name.
    EXPECT_EQ(terrain_lightmap_path("3DDATA/MAPS/D", 31, 32), "3DDATA/MAPS/D/31_32/31_32_PLANELIGHTINGMAP.DDS");
}

} // namespace
} // namespace vosk_client
