#pragma once

// The table of typed blocks that zone descriptions and zone block objects begin with: a u32 count,
// then per block a u32 type and a u32 absolute offset.

#include <cstdint>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/count_check.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Calls `on_block(type, offset)` for each entry in table order; `on_block` seeks and reads as it
// likes, and the cursor is put back on the next entry afterwards. The first error stops the walk.
template <class F>
vosk_core::Result<void> for_each_block(VoskFileReader& reader, F&& on_block) {
    VOSK_TRY(const std::uint32_t count, reader.read_u32());
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(const std::uint32_t type, reader.read_u32());
        VOSK_TRY(const std::uint32_t offset, reader.read_u32());
        const std::size_t next_entry = reader.position;
        VOSK_CHECK(on_block(type, offset));
        reader.position = next_entry;
    }
    return {};
}

// `check_count_fits` for a block that appends `count` entries to `existing` ones of the same type:
// besides fitting in what remains, all entries of one type together must fit in the whole file, so
// that a table pointing many times at one block cannot multiply what is allocated.
[[nodiscard]] inline ReadResult<void> check_block_count_fits(const VoskFileReader& reader, std::size_t existing,
                                                             std::uint64_t count, std::size_t min_record_size) {
    VOSK_CHECK(check_count_fits(reader, count, min_record_size));
    if (existing + count > reader.data.size() / min_record_size) {
        return std::unexpected(ReadError{});
    }
    return {};
}

} // namespace vosk_file_readers
