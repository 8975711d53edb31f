/*
 * Answers height and tile queries on a loaded zone. A query turns the game position into block
 * units, whose whole part picks the block and whose fraction gives the place inside it. That
 * fraction is then scaled to the block's height map or tile map. The queries only read the asset
 * and return 0 where there is nothing to look up.
 */
#include "src/zone_loader/zone_loader_asset.hpp"

#include <cmath>

#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

// Position in block units: the column grows with x, the row grows as y falls.
struct BlockPosition {
    float fx = 0.0f;
    float fy = 0.0f;
};

// With 16000 cm blocks, x = y = 520000 gives 32.5 for both, the middle of column 32, row 32.
BlockPosition block_position(float block_size, float x, float y) noexcept {
    return {x / block_size, 65.0f - y / block_size};
}

// The block under a position; null outside columns and rows 0 to 63 (NaN included) or where no
// block was loaded.
const ZoneLoaderBlock* block_under(const ZoneLoaderAsset& zone, BlockPosition p) noexcept {
    constexpr auto columns = static_cast<float>(zone_block_columns);
    // Written as a negated range test because NaN fails each comparison. It must come before the
    // casts, which are undefined for values out of range.
    if (!(p.fx >= 0.0f && p.fx < columns && p.fy >= 0.0f && p.fy < columns)) {
        return nullptr;
    }
    return zone.block(static_cast<std::size_t>(p.fx), static_cast<std::size_t>(p.fy));
}

float fraction(float value) noexcept {
    return value - std::trunc(value);
}

} // namespace

float ZoneLoaderAsset::block_size() const noexcept {
    return zon.grid_per_patch * 16.0f * zon.grid_size;
}

const ZoneLoaderBlock* ZoneLoaderAsset::block(std::size_t block_x, std::size_t block_y) const noexcept {
    // Without the column test, column 64 of row 0 would alias slot 64, which is column 0 of row 1.
    if (block_x >= zone_block_columns || block_y >= zone_block_columns) {
        return nullptr;
    }
    const std::size_t slot = block_y * zone_block_columns + block_x;
    return slot < blocks.size() ? blocks[slot].get() : nullptr;
}

float ZoneLoaderAsset::get_terrain_height(float x, float y) const noexcept {
    const BlockPosition p = block_position(block_size(), x, y);
    const ZoneLoaderBlock* found = block_under(*this, p);
    if (found == nullptr) {
        return 0.0f;
    }
    const vosk_file_readers::HimFile& him = found->him;
    // Scaled by width - 1 because w vertices span w - 1 cells: with 65 vertices, a fraction of 0.5
    // gives 32.
    const float tx = fraction(p.fx) * static_cast<float>(him.width - 1);
    const float ty = fraction(p.fy) * static_cast<float>(him.height - 1);
    const auto ix = vosk_core::saturating_cast<std::int32_t>(tx);
    const auto iy = vosk_core::saturating_cast<std::int32_t>(ty);
    const float h00 = him.get_clamped(ix, iy);
    const float h10 = him.get_clamped(vosk_core::saturating_add(ix, 1), iy);
    const float h01 = him.get_clamped(ix, vosk_core::saturating_add(iy, 1));
    const float h11 = him.get_clamped(vosk_core::saturating_add(ix, 1), vosk_core::saturating_add(iy, 1));
    const float wx = fraction(tx);
    const float wy = fraction(ty);
    // Bilinear blend, first along x, then along y: heights 100 and 200 with wx = 0.25 give 125.
    return (1.0f - wy) * (h00 * (1.0f - wx) + h10 * wx) + wy * (h01 * (1.0f - wx) + h11 * wx);
}

std::uint32_t ZoneLoaderAsset::get_tile_index(float x, float y) const noexcept {
    const BlockPosition p = block_position(block_size(), x, y);
    const ZoneLoaderBlock* found = block_under(*this, p);
    if (found == nullptr || !found->til) {
        return 0;
    }
    const vosk_file_readers::TilFile& til = *found->til;
    // Tiles are cells, not vertices, so the full width is the scale here: 0.5 of 16 tiles is tile
    // 8.
    const auto tx = vosk_core::saturating_cast<std::size_t>(fraction(p.fx) * static_cast<float>(til.width));
    const auto ty = vosk_core::saturating_cast<std::size_t>(fraction(p.fy) * static_cast<float>(til.height));
    const std::uint32_t t = til.get_clamped(tx, ty);
    if (t >= zon.tiles.size()) {
        return 0;
    }
    return zon.tiles[t].layer2 + zon.tiles[t].offset2;
}

std::string zone_file_path(std::string_view zone_path, std::string_view name) {
    // An empty folder must not leave a leading slash on the path.
    if (zone_path.empty()) {
        return std::string(name);
    }
    return fmt::format("{}/{}", zone_path, name);
}

} // namespace vosk_client
