#pragma once

// Fixture writer for ID name lists: one "NAME NUMBER" line per entry, in name order.

#include <string>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/id.hpp"

namespace vosk_testing_files {

struct IdWriteOptions {
    std::string line_ending = "\r\n";
    // Text appended after the entries (a damaged or unusual last line).
    std::string trailer{};
};

[[nodiscard]] Bytes write_id(const vosk_file_readers::IdFile& file, const IdWriteOptions& options = {});

} // namespace vosk_testing_files
