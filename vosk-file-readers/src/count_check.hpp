#pragma once

// The check every reader makes before it reserves room for a count read from a file.

#include <cstddef>
#include <cstdint>

#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Fails with "Unexpected end of file" unless `count` records of at least `min_record_size` bytes
// each fit in what remains, so that a damaged count is never reserved.
[[nodiscard]] inline ReadResult<void> check_count_fits(const VoskFileReader& reader, std::uint64_t count,
                                                       std::size_t min_record_size) noexcept {
    if (count > reader.remaining() / min_record_size) {
        return std::unexpected(ReadError{});
    }
    return {};
}

// A u32 count followed by that many records of at least `min_record_size` bytes each; fails as
// `check_count_fits` does when they cannot fit.
[[nodiscard]] inline ReadResult<std::uint32_t> read_u32_count(VoskFileReader& reader, std::size_t min_record_size) {
    auto count = reader.read_u32();
    if (count && !check_count_fits(reader, *count, min_record_size)) {
        return std::unexpected(ReadError{});
    }
    return count;
}

} // namespace vosk_file_readers
