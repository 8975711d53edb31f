#pragma once

// The table of typed blocks that zone descriptions and zone block objects begin with: a u32 count,
// then per block a u32 type and a u32 absolute offset.

#include <cstdint>
#include <utility>
#include <vector>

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

// A block's counted list, appended to `list`. A table may name one block type many times, so the
// records already in `list` count against what the file can hold (see `read_u32_count`).
template <class T, class F>
vosk_core::Result<void> read_block_list(VoskFileReader& reader, std::vector<T>& list, std::size_t min_record_size,
                                        F&& read_record) {
    return read_counted_list(reader, list, min_record_size, std::forward<F>(read_record), list.size());
}

} // namespace vosk_file_readers
