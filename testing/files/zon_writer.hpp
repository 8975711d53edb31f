#pragma once

// Zone-description fixtures: one function per block type's content, to be laid out with
// `write_block_table` in any order, repeated or mixed with unknown types; and a whole file.

#include <span>
#include <string>

#include "testing/files/block_table_writer.hpp"
#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/zon.hpp"

namespace vosk_testing_files {

// Block type 0. Trailing bytes the reader does not look at follow the two values.
[[nodiscard]] Bytes zon_zone_info_block(std::uint32_t grid_per_patch, float grid_size);
// Block type 1.
[[nodiscard]] Bytes zon_event_positions_block(std::span<const vosk_file_readers::ZonEventPosition> positions);
// Block type 2.
[[nodiscard]] Bytes zon_textures_block(std::span<const std::string> paths);
// Block type 3. `rotation` is stored as its number, so any value can be written.
[[nodiscard]] Bytes zon_tiles_block(std::span<const vosk_file_readers::ZonTile> tiles);

// Blocks 0 to 3 in order; `grid_per_patch` is stored as a whole number.
[[nodiscard]] Bytes write_zon(const vosk_file_readers::ZonFile& file);

} // namespace vosk_testing_files
