/*
 * Reads a zone file as a set of typed blocks. `for_each_block` reports a type and an offset to the
 * callback in ZonFile::read, which passes them on with `block_kinds`, the table that ties each
 * known type to its skip option and its reader. The readers all fill the same ZonFile: zone info
 * sets two numbers, while the other three hand `read_block_list` a target list, a smallest entry
 * size and a function for one entry.
 */
#include "vosk-file-readers/src/zon.hpp"

#include <array>

#include "vosk-file-readers/src/block_table.hpp"

namespace vosk_file_readers {

namespace {

constexpr std::uint32_t zone_info_block = 0;
constexpr std::uint32_t event_positions_block = 1;
constexpr std::uint32_t textures_block = 2;
constexpr std::uint32_t tiles_block = 3;

// Smallest stored entries: a position and an empty name; an empty path; a tile record.
constexpr std::size_t event_position_min_size = 12 + 1;
constexpr std::size_t texture_min_size = 1;
constexpr std::size_t tile_size = 28;

// The first 12 bytes are passed over. The grid count is stored as an integer and kept as a float,
// so 4 becomes 4.0.
vosk_core::Result<void> read_zone_info(VoskFileReader& reader, ZonFile& file) {
    VOSK_CHECK(reader.read_fixed_length_bytes(12));
    VOSK_TRY(const std::uint32_t grid_per_patch, reader.read_u32());
    VOSK_TRY(file.grid_size, reader.read_f32());
    file.grid_per_patch = static_cast<float>(grid_per_patch);
    return {};
}

vosk_core::Result<ZonEventPosition> read_event_position(VoskFileReader& reader) {
    ZonEventPosition entry;
    VOSK_TRY(entry.position, reader.read_vector3_f32());
    VOSK_TRY(entry.name, reader.read_u8_length_string());
    return entry;
}

vosk_core::Result<std::string> read_texture(VoskFileReader& reader) {
    VOSK_TRY(std::string path, reader.read_u8_length_string());
    return path;
}

// Six u32 fields and four ignored bytes make 6 * 4 + 4 = 28, which must agree with `tile_size`.
vosk_core::Result<ZonTile> read_tile(VoskFileReader& reader) {
    ZonTile tile;
    VOSK_TRY(tile.layer1, reader.read_u32());
    VOSK_TRY(tile.layer2, reader.read_u32());
    VOSK_TRY(tile.offset1, reader.read_u32());
    VOSK_TRY(tile.offset2, reader.read_u32());
    VOSK_TRY(const std::uint32_t blend, reader.read_u32());
    VOSK_TRY(const std::uint32_t rotation, reader.read_u32());
    // Consumed although unused, so that the next tile starts at its own first byte.
    VOSK_CHECK(reader.read_fixed_length_bytes(4));
    // Checked before the cast, so that the enum holds just its named values, 0 to 6; a stored 7
    // fails the read.
    if (rotation > static_cast<std::uint32_t>(ZonTileRotation::Transpose)) {
        return std::unexpected(vosk_core::Error("Invalid tile rotation"));
    }
    tile.blend = blend != 0;
    tile.rotation = static_cast<ZonTileRotation>(rotation);
    return tile;
}

vosk_core::Result<void> read_event_positions_block(VoskFileReader& reader, ZonFile& file) {
    return read_block_list(reader, file.event_positions, event_position_min_size, read_event_position);
}

vosk_core::Result<void> read_textures_block(VoskFileReader& reader, ZonFile& file) {
    return read_block_list(reader, file.tile_textures, texture_min_size, read_texture);
}

vosk_core::Result<void> read_tiles_block(VoskFileReader& reader, ZonFile& file) {
    return read_block_list(reader, file.tiles, tile_size, read_tile);
}

// Any other type is passed over.
constexpr std::array<BlockKind<ZonReadOptions, ZonFile>, 4> block_kinds = {{
    {zone_info_block, &ZonReadOptions::skip_zone_info, read_zone_info},
    {event_positions_block, &ZonReadOptions::skip_event_positions, read_event_positions_block},
    {textures_block, &ZonReadOptions::skip_textures, read_textures_block},
    {tiles_block, &ZonReadOptions::skip_tiles, read_tiles_block},
}};

} // namespace

vosk_core::Result<ZonFile> ZonFile::read(VoskFileReader& reader, const ReadOptions& options) {
    ZonFile file;
    // Supplies the options and the target file, which the two-argument callback doesn't carry.
    auto on_block = [&](std::uint32_t type, std::uint32_t offset) -> vosk_core::Result<void> {
        return read_table_block(block_kinds, reader, type, offset, options, file);
    };
    VOSK_CHECK(for_each_block(reader, on_block));
    return file;
}

} // namespace vosk_file_readers
