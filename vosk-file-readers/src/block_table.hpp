#pragma once

// The table of typed blocks that zone descriptions and zone block objects begin with: a u32 count,
// then per block a u32 type and a u32 absolute offset.

#include <array>
#include <cstddef>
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

// One row of a reader's block table: the block type, the read option that skips it, and the
// function that reads the block (the cursor on its first byte) into the reader's `State`.
template <class Options, class State>
struct BlockKind {
    std::uint32_t type;
    bool Options::*skip;
    vosk_core::Result<void> (*read)(VoskFileReader&, State&);
};

// Reads the block at `offset` with its row in `kinds`; a type without a row, or one skipped by
// `options`, is passed over.
template <class Options, class State, std::size_t N>
vosk_core::Result<void> read_table_block(const std::array<BlockKind<Options, State>, N>& kinds, VoskFileReader& reader,
                                         std::uint32_t type, std::uint32_t offset, const Options& options,
                                         State& state) {
    for (const BlockKind<Options, State>& kind : kinds) {
        if (kind.type == type) {
            if (options.*kind.skip) {
                return {};
            }
            reader.position = offset;
            return kind.read(reader, state);
        }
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
