#pragma once

// Light-map-assignment fixtures.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/lit.hpp"

namespace vosk_testing_files {

struct LitWriteOptions {
    // Stored instead of the number of objects (the objects are still written).
    std::optional<std::uint32_t> object_count;
    // Stored instead of the part count of the object at `first` (its parts are still written).
    std::optional<std::pair<std::size_t, std::uint32_t>> part_count;
    // The bytes of every part's name, which the reader skips.
    std::string part_name = "PART";
};

[[nodiscard]] Bytes write_lit(const vosk_file_readers::LitFile& file, const LitWriteOptions& options = {});

} // namespace vosk_testing_files
