/*
 * Builds the render mesh, the texture list and the collider of a terrain block from its height map
 * and tile map. The texture step runs first: it gives the zone textures that the block uses small
 * slot numbers and packs two of them with a rotation into one value per tile. The mesh step copies
 * that value into the tile's vertices, so both steps must number tiles alike. The collider depends
 * on the height map alone and shares its vertices between quads, whereas the mesh repeats them
 * along tile borders.
 */
#include "src/zone_loader/terrain_block.hpp"

#include <cmath>

#include <fmt/format.h>

#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/render/terrain_material.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

constexpr float vertex_spacing = 2.5f; // metres between height samples
// Quads along a tile side, one fewer than its vertices. Neighbouring tiles start this many samples
// apart, so the last sample of one is the first of the next.
constexpr std::size_t samples_per_tile = terrain_tile_vertices - 1;

spdlog::logger& zone_loader_log() {
    return vosk_core::logger("vosk_offline_client::zone_loader");
}

// Fills the texture list of one block; one instance per block.
class BlockTextureBuilder {
public:
    // In slots_, 0 means "no slot yet". That works because slot 0 belongs to the lightmap, so
    // add_lightmap must be called before the first add_tile.
    BlockTextureBuilder(const ZoneLoaderAsset& zone, const ZoneLoaderBlock& block,
                        std::span<const engine::Handle<engine::Image>> zone_textures)
        : zone_(zone), block_(block), zone_textures_(zone_textures), slots_(zone_textures.size(), 0) {}

    void add_lightmap(engine::Handle<engine::Image> lightmap) { out_.textures.push_back(std::move(lightmap)); }

    void add_tile(std::size_t tx, std::size_t ty) {
        // Without a tile map the whole block uses tile 0.
        const std::uint32_t t = block_.til ? block_.til->get_clamped(tx, ty) : 0;
        std::uint32_t info = 0;
        if (t < zone_.zon.tiles.size()) {
            const vfr::ZonTile& tile = zone_.zon.tiles[t];
            // The sum is made in 64 bits so that a large layer plus offset cannot wrap around to a
            // small, seemingly valid index.
            const std::uint64_t l1 = std::uint64_t{tile.layer1} + tile.offset1;
            const std::uint64_t l2 = std::uint64_t{tile.layer2} + tile.offset2;
            check_layer(l1, tile.layer1, tile.offset1, 1, warned_layer1_);
            check_layer(l2, tile.layer2, tile.offset2, 2, warned_layer2_);
            const auto rotation = static_cast<std::uint32_t>(tile.rotation);
            // Layer 1 takes its slot first: the operands of one expression may be evaluated in any order.
            const std::uint32_t slot1 = slot_of(l1);
            const std::uint32_t slot2 = slot_of(l2);
            // Bits 0-7 hold the first slot, bits 8-15 the second, and the rotation starts at bit
            // 16. Slots 3 and 5 with rotation 2 give 0x20503. Rotations outside 2 to 6 are stored
            // as 0. A slot must fit in 8 bits, so the texture limit may not exceed 256.
            info = slot1 | (slot2 << 8) | ((rotation >= 2 && rotation <= 6 ? rotation : 0) << 16);
        } else if (!warned_tile_) {
            warned_tile_ = true;
            zone_loader_log().warn("Invalid tile index {} for block ({}, {})", t, block_.block_x, block_.block_y);
        }
        // An invalid tile index still writes its entry, as 0. The mesh reads the array with this
        // same tx-major index.
        out_.tile_info[tx * terrain_block_tiles + ty] = info;
    }

    TerrainBlockTextures take() { return std::move(out_); }

private:
    // Only reports; slot_of handles the bad layer itself. The caller's flag limits this to one
    // warning per layer kind and block.
    void check_layer(std::uint64_t layer, std::uint32_t base, std::uint32_t offset, int which, bool& warned) {
        if (layer < zone_textures_.size() || warned) {
            return;
        }
        warned = true;
        zone_loader_log().warn("Invalid tile layer{} id {}, tile.layer{}: {} + tile.offset{}: {}", which, layer, which,
                               base, which, offset);
    }

    // The material slot of zone texture `layer`; 0 for an invalid layer or one that does not fit.
    std::uint32_t slot_of(std::uint64_t layer) {
        if (layer >= zone_textures_.size()) {
            return 0;
        }
        // A reference, so that the assignment below is remembered and later tiles with this
        // texture reuse the slot instead of adding it again.
        std::uint32_t& slot = slots_[layer];
        if (slot != 0) {
            return slot;
        }
        // The lightmap counts towards the limit. Once the list is full, textures that already have
        // a slot still resolve, and new ones fall back to 0.
        if (out_.textures.size() >= TERRAIN_MATERIAL_MAX_TEXTURES) {
            zone_loader_log().warn("Reached maximum TERRAIN_MATERIAL_MAX_TEXTURES for block ({}, {})", block_.block_x,
                                   block_.block_y);
            return 0;
        }
        // The size before the push is the index the new texture will have.
        slot = static_cast<std::uint32_t>(out_.textures.size());
        out_.textures.push_back(zone_textures_[layer]);
        return slot;
    }

    const ZoneLoaderAsset& zone_;
    const ZoneLoaderBlock& block_;
    std::span<const engine::Handle<engine::Image>> zone_textures_;
    std::vector<std::uint32_t> slots_;
    TerrainBlockTextures out_;
    bool warned_tile_ = false;
    bool warned_layer1_ = false;
    bool warned_layer2_ = false;
};

// Height map values are divided by 100 to get metres: 250 becomes 2.5.
float height_m(const vfr::HimFile& him, std::int32_t c, std::int32_t r) {
    return him.get_clamped(c, r) / 100.0f;
}

// Takes half the height difference between the neighbours on either side, so the normal leans
// towards the lower one: 3 m on the left, 1 m on the right and no slope along z give (1, 1, 0),
// scaled to about (0.71, 0.71, 0). The added 1 keeps the divisor from being zero. At column or row
// 0 the neighbour index is -1, which is why indices are signed and go through the clamped lookup.
engine::Vec3 terrain_normal(const vfr::HimFile& him, std::int32_t c, std::int32_t r) {
    const float nx = (height_m(him, c - 1, r) - height_m(him, c + 1, r)) * 0.5f;
    const float nz = (height_m(him, c, r - 1) - height_m(him, c, r + 1)) * 0.5f;
    return engine::Vec3(nx, 1.0f, nz) / std::sqrt(nx * nx + nz * nz + 1.0f);
}

std::vector<std::uint16_t> terrain_indices() {
    std::vector<std::uint16_t> indices;
    indices.reserve(terrain_block_tiles * terrain_block_tiles * samples_per_tile * samples_per_tile * 6);
    for (std::size_t tile = 0; tile < terrain_block_tiles * terrain_block_tiles; ++tile) {
        // First vertex of the tile. This relies on build_terrain_mesh emitting vertices tile by
        // tile, and row by row within a tile; changing its loop order breaks these indices.
        const std::size_t b = tile * terrain_tile_vertices * terrain_tile_vertices;
        for (std::size_t q = 0; q < samples_per_tile; ++q) {
            for (std::size_t p = 0; p < samples_per_tile; ++p) {
                // Indices are 16-bit, so the vertex count of a block must not exceed 65536.
                const auto v = static_cast<std::uint16_t>(b + terrain_tile_vertices * q + p);
                const auto below = static_cast<std::uint16_t>(v + terrain_tile_vertices);
                // Both triangles of the quad wind so that their front faces point up, towards
                // positive y.
                indices.insert(indices.end(), {v, below, static_cast<std::uint16_t>(v + 1)});
                indices.insert(indices.end(),
                               {static_cast<std::uint16_t>(v + 1), below, static_cast<std::uint16_t>(below + 1)});
            }
        }
    }
    return indices;
}

} // namespace

TerrainBlockTextures build_terrain_block_textures(const ZoneLoaderAsset& zone, const ZoneLoaderBlock& block,
                                                  engine::Handle<engine::Image> lightmap,
                                                  std::span<const engine::Handle<engine::Image>> zone_textures) {
    BlockTextureBuilder builder(zone, block, zone_textures);
    builder.add_lightmap(std::move(lightmap));
    for (std::size_t tx = 0; tx < terrain_block_tiles; ++tx) {
        for (std::size_t ty = 0; ty < terrain_block_tiles; ++ty) {
            builder.add_tile(tx, ty);
        }
    }
    return builder.take();
}

// Vertices on tile borders are emitted once per tile, because the tile UV and the tile info differ
// on the two sides though position and normal agree.
engine::Mesh build_terrain_mesh(const vfr::HimFile& him, const TerrainBlockTextures& textures) {
    std::vector<engine::Vec3> positions, normals;
    std::vector<engine::Vec2> lightmap_uvs, tile_uvs;
    std::vector<std::uint32_t> tile_info;
    for (auto* list : {&positions, &normals}) {
        list->reserve(terrain_block_vertices);
    }
    lightmap_uvs.reserve(terrain_block_vertices);
    tile_uvs.reserve(terrain_block_vertices);
    tile_info.reserve(terrain_block_vertices);
    for (std::size_t tx = 0; tx < terrain_block_tiles; ++tx) {
        for (std::size_t ty = 0; ty < terrain_block_tiles; ++ty) {
            for (std::size_t vz = 0; vz < terrain_tile_vertices; ++vz) {
                for (std::size_t vx = 0; vx < terrain_tile_vertices; ++vx) {
                    // Column and row in the whole block's height map; vx and vz restart at 0 in
                    // each tile.
                    const auto c = static_cast<std::int32_t>(tx * samples_per_tile + vx);
                    const auto r = static_cast<std::int32_t>(ty * samples_per_tile + vz);
                    positions.emplace_back(static_cast<float>(c) * vertex_spacing, height_m(him, c, r),
                                           static_cast<float>(r) * vertex_spacing);
                    normals.push_back(terrain_normal(him, c, r));
                    // The factor is 1/64, so the lightmap spans the block: column 32 maps to 0.5
                    // and column 64 to 1.
                    lightmap_uvs.emplace_back(static_cast<float>(c) * 0.015625f, static_cast<float>(r) * 0.015625f);
                    // A quarter per sample step, restarting with each tile.
                    tile_uvs.emplace_back(static_cast<float>(vx) * 0.25f, static_cast<float>(vz) * 0.25f);
                    tile_info.push_back(textures.tile_info[tx * terrain_block_tiles + ty]);
                }
            }
        }
    }
    engine::Mesh mesh;
    mesh.insert_attribute(engine::mesh_attribute::Position, std::move(positions));
    mesh.insert_attribute(engine::mesh_attribute::Normal, std::move(normals));
    mesh.insert_attribute(engine::mesh_attribute::Uv0, std::move(lightmap_uvs));
    mesh.insert_attribute(Vertex_Uv2, std::move(tile_uvs));
    mesh.insert_attribute(Vertex_TileInfo, std::move(tile_info));
    mesh.indices = terrain_indices();
    return mesh;
}

engine::TriMesh build_terrain_collider(const vfr::HimFile& him) {
    engine::TriMesh collider;
    // Returns an empty collider. Without this test a negative size would turn into a huge unsigned
    // one, and w - 1 would wrap around for zero.
    if (him.width <= 0 || him.height <= 0) {
        return collider;
    }
    const auto w = static_cast<std::uint32_t>(him.width);
    const auto h = static_cast<std::uint32_t>(him.height);
    collider.vertices.reserve(std::size_t{w} * h);
    for (std::uint32_t r = 0; r < h; ++r) {
        for (std::uint32_t c = 0; c < w; ++c) {
            const auto ci = static_cast<std::int32_t>(c);
            const auto ri = static_cast<std::int32_t>(r);
            collider.vertices.emplace_back(static_cast<float>(c) * vertex_spacing, height_m(him, ci, ri),
                                           static_cast<float>(r) * vertex_spacing);
        }
    }
    // A single row or column makes this zero: the vertices remain but no triangles follow. A 65 by
    // 65 map gives 64 * 64 * 6 = 24576 indices.
    collider.indices.reserve(std::size_t{w - 1} * (h - 1) * 6);
    for (std::uint32_t r = 0; r + 1 < h; ++r) {
        for (std::uint32_t c = 0; c + 1 < w; ++c) {
            const std::uint32_t i = r * w + c;
            // Same winding as the mesh. With w = 65 the first quad gives 0, 65, 1 and 1, 65, 66.
            collider.indices.insert(collider.indices.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
        }
    }
    return collider;
}

std::string terrain_lightmap_path(std::string_view zone_path, std::size_t block_x, std::size_t block_y) {
    // Block (32, 33) gives "32_33/32_33_PLANELIGHTINGMAP.DDS", which is then resolved against the
    // zone's path.
    return zone_file_path(zone_path, fmt::format("{0}_{1}/{0}_{1}_PLANELIGHTINGMAP.DDS", block_x, block_y));
}

} // namespace vosk_client
