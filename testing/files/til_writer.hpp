#pragma once

// Tile-map fixtures. The stored width and height are the record's, whatever `tile_indexes` holds,
// so a record can describe a damaged file (negative sizes, fewer records than width x height).

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/til.hpp"

namespace vosk_testing_files {

[[nodiscard]] Bytes write_til(const vosk_file_readers::TilFile& file);

} // namespace vosk_testing_files
