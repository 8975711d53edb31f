#pragma once

// Files that begin with a table of typed blocks (a u32 count, then per block a u32 type and a u32
// absolute offset), followed by the blocks' contents.

#include <cstdint>
#include <optional>
#include <span>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct TableBlock {
    std::uint32_t type = 0;
    Bytes content;
    // Stored in the table instead of the content's real offset (a block pointing elsewhere, for
    // example past the end of the file); the content is still written.
    std::optional<std::uint32_t> offset;
};

// The table, then each block's content in table order.
[[nodiscard]] Bytes write_block_table(std::span<const TableBlock> blocks);

} // namespace vosk_testing_files
