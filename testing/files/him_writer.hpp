#pragma once

// Height-map fixtures. The stored width and height are the record's, whatever `heights` holds, so
// a record can describe a damaged file (negative sizes, fewer heights than width x height).

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/him.hpp"

namespace vosk_testing_files {

[[nodiscard]] Bytes write_him(const vosk_file_readers::HimFile& file);

} // namespace vosk_testing_files
