/*
 * Writes the table and the contents in two passes over the same blocks, so the offsets match the
 * layout.
 */
#include "testing/files/block_table_writer.hpp"

namespace vosk_testing_files {

Bytes write_block_table(std::span<const TableBlock> blocks) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(blocks.size()));
    // Contents start after the table: at 20 for two blocks.
    std::size_t offset = 4 + 8 * blocks.size();
    for (const TableBlock& block : blocks) {
        out.u32(block.type).u32(block.offset.value_or(static_cast<std::uint32_t>(offset)));
        offset += block.content.size();
    }
    for (const TableBlock& block : blocks) {
        out.bytes(block.content);
    }
    return out.take();
}

} // namespace vosk_testing_files
