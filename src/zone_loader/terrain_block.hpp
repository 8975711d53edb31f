#pragma once

// What the zone spawner builds for one terrain block: the texture list of its `TerrainMaterial`
// with the packed tile descriptor of each of its 16 × 16 tiles, the render mesh (25 vertices per
// tile, so that each tile carries its own descriptor) and the collision mesh over the whole height
// map. Pure functions over the loaded files; warnings go to the zone loader's log target.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"

namespace vosk_client {

inline constexpr std::size_t terrain_block_tiles = 16;
// Vertices along one edge of a tile, and vertices per block.
inline constexpr std::size_t terrain_tile_vertices = 5;
inline constexpr std::size_t terrain_block_vertices =
    terrain_block_tiles * terrain_block_tiles * terrain_tile_vertices * terrain_tile_vertices;

struct TerrainBlockTextures {
    // Element 0 is the lightmap, then each zone texture the block uses, in first-use order.
    std::vector<engine::Handle<engine::Image>> textures;
    // Descriptor of tile (tx, ty) at tx × 16 + ty: first layer slot | second layer slot << 8 |
    // second layer rotation << 16.
    std::array<std::uint32_t, terrain_block_tiles * terrain_block_tiles> tile_info{};
};

// The texture list and tile descriptors of a block. A tile number outside the ZON tile list and a
// layer outside the zone textures use slot 0 (the lightmap), each warned about once per block; a
// texture that no longer fits the material's 100 also uses slot 0, warned about at each use.
[[nodiscard]] TerrainBlockTextures
build_terrain_block_textures(const ZoneLoaderAsset& zone, const ZoneLoaderBlock& block,
                             engine::Handle<engine::Image> lightmap,
                             std::span<const engine::Handle<engine::Image>> zone_textures);

// The render mesh of a block (metres, relative to the block's origin).
[[nodiscard]] engine::Mesh build_terrain_mesh(const vosk_file_readers::HimFile& him,
                                              const TerrainBlockTextures& textures);

// The collision triangles over the whole height map, w × h vertices.
[[nodiscard]] engine::TriMesh build_terrain_collider(const vosk_file_readers::HimFile& him);

// The lightmap image of a block: "{zone}/{x}_{y}/{x}_{y}_PLANELIGHTINGMAP.DDS".
[[nodiscard]] std::string terrain_lightmap_path(std::string_view zone_path, std::size_t block_x, std::size_t block_y);

} // namespace vosk_client
