#pragma once

#include <cstdint>
#include <optional>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/ptl.hpp"

namespace vosk_testing_files {

struct PtlWriteOptions {
    // Written in place of every sequence's update-coordinate code.
    std::optional<std::int32_t> update_coords_code;
    // Written in place of every keyframe's kind (the value bytes still follow the real kind).
    std::optional<std::uint32_t> keyframe_kind;
    // The reserved bytes are filled with this value.
    std::uint8_t reserved_fill = 0;
};

// Every range is written as minimum = start, maximum = end.
[[nodiscard]] Bytes write_ptl(const vosk_file_readers::PtlFile& file, const PtlWriteOptions& options = {});

} // namespace vosk_testing_files
