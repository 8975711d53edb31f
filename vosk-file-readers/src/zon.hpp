#pragma once

// Zone descriptions: the terrain grid, named event positions, terrain textures and the tile
// definitions that tile maps index. Values in the file's units (centimetres).

#include <cstdint>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// How the second texture layer of a tile is turned; the stored number, 0 to 6.
enum class ZonTileRotation : std::uint32_t {
    Unknown = 0,
    None = 1,
    FlipHorizontal = 2,
    FlipVertical = 3,
    Flip = 4,
    Clockwise90 = 5,
    Transpose = 6,
};

// The second layer's texture coordinates under `rotation`. A value outside 0 to 6 leaves them
// unchanged.
[[nodiscard]] constexpr Vec2<float> rotate_second_layer_uv(ZonTileRotation rotation, Vec2<float> uv) noexcept {
    switch (rotation) {
    case ZonTileRotation::FlipHorizontal:
        return {1.0f - uv.x, uv.y};
    case ZonTileRotation::FlipVertical:
        return {uv.x, 1.0f - uv.y};
    case ZonTileRotation::Flip:
        return {1.0f - uv.x, 1.0f - uv.y};
    case ZonTileRotation::Clockwise90:
        return {uv.y, 1.0f - uv.x};
    case ZonTileRotation::Transpose:
        return {uv.y, uv.x};
    default:
        return uv;
    }
}

// The first texture is tile_textures[layer1 + offset1], the second, drawn over it,
// tile_textures[layer2 + offset2].
struct ZonTile {
    std::uint32_t layer1 = 0;
    std::uint32_t layer2 = 0;
    std::uint32_t offset1 = 0;
    std::uint32_t offset2 = 0;
    bool blend = false;
    ZonTileRotation rotation = ZonTileRotation::Unknown;

    friend bool operator==(const ZonTile&, const ZonTile&) = default;
};

struct ZonEventPosition {
    std::string name;
    Vec3<float> position;

    friend bool operator==(const ZonEventPosition&, const ZonEventPosition&) = default;
};

// A set flag passes over every block of that type without looking at it.
struct ZonReadOptions {
    bool skip_zone_info = false;
    bool skip_event_positions = false;
    bool skip_textures = false;
    bool skip_tiles = false;
};

// Immutable after reading; safe to share read-only between threads.
struct ZonFile {
    using ReadOptions = ZonReadOptions;

    // 0.0 when no zone-info block was read; a later zone-info block replaces an earlier one. One
    // terrain block's edge is grid_per_patch * 16 * grid_size.
    float grid_per_patch = 0.0f;
    float grid_size = 0.0f;
    // Every list in file order; blocks of one type add up.
    std::vector<ZonEventPosition> event_positions;
    std::vector<std::string> tile_textures;
    std::vector<ZonTile> tiles;

    // Fails with "Unexpected end of file" or "Invalid tile rotation"; never gives a partial record.
    [[nodiscard]] static vosk_core::Result<ZonFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ZonFile&, const ZonFile&) = default;
};

static_assert(VoskFile<ZonFile>);

} // namespace vosk_file_readers
