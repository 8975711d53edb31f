/*
 * Builds the contents of the four zone block types as separate byte strings, so a test can combine
 * them freely. The whole-file function pairs each content with its type number and leaves the
 * layout to the block table writer. The three list blocks share one shape: a 32-bit count, then
 * the entries.
 */
#include "testing/files/zon_writer.hpp"

#include <vector>

namespace vosk_testing_files {

Bytes zon_zone_info_block(std::uint32_t grid_per_patch, float grid_size) {
    // The two values sit between 12 zero bytes and two filler words, 28 bytes in all.
    return ByteWriter{}.zeros(12).u32(grid_per_patch).f32(grid_size).u32(0xDEADBEEF).u32(0xDEADBEEF).take();
}

Bytes zon_event_positions_block(std::span<const vosk_file_readers::ZonEventPosition> positions) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(positions.size()));
    for (const auto& entry : positions) {
        out.vec3(entry.position.x, entry.position.y, entry.position.z).u8_string(entry.name);
    }
    return out.take();
}

Bytes zon_textures_block(std::span<const std::string> paths) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(paths.size()));
    for (const std::string& path : paths) {
        out.u8_string(path);
    }
    return out.take();
}

Bytes zon_tiles_block(std::span<const vosk_file_readers::ZonTile> tiles) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(tiles.size()));
    for (const auto& tile : tiles) {
        // Each tile takes seven 32-bit words, 28 bytes, the last being filler.
        out.u32(tile.layer1).u32(tile.layer2).u32(tile.offset1).u32(tile.offset2);
        out.u32(tile.blend ? 1u : 0u).u32(static_cast<std::uint32_t>(tile.rotation)).u32(0xDEADBEEF);
    }
    return out.take();
}

Bytes write_zon(const vosk_file_readers::ZonFile& file) {
    // The type number stands first in each entry and must match the content beside it.
    const std::vector<TableBlock> blocks = {
        {0, zon_zone_info_block(static_cast<std::uint32_t>(file.grid_per_patch), file.grid_size), {}},
        {1, zon_event_positions_block(file.event_positions), {}},
        {2, zon_textures_block(file.tile_textures), {}},
        {3, zon_tiles_block(file.tiles), {}},
    };
    return write_block_table(blocks);
}

} // namespace vosk_testing_files
