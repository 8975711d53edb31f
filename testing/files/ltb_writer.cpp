/*
 * Lays out a sparse table as a column and row count, one offset and length pair per cell in row
 * order, and then the text of the cells that were set.
 */
#include "testing/files/ltb_writer.hpp"

#include <algorithm>
#include <vector>

#include "testing/files/stb_writer.hpp"

namespace vosk_testing_files {

// The table only grows to take in the new cell, and setting a cell again replaces its text.
LtbTable& LtbTable::set(std::size_t row, std::size_t column, std::string_view utf8) {
    rows = std::max(rows, row + 1);
    columns = std::max(columns, column + 1);
    cells.insert_or_assign({row, column}, std::string(utf8));
    return *this;
}

Bytes write_ltb(const LtbTable& table, const LtbWriteOptions& options) {
    const std::size_t cell_count = table.rows * table.columns;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> refs(cell_count);
    std::string area;
    // Offsets count from the start of the output, past the 8-byte header and 6 bytes per cell:
    // with 2 rows and 3 columns the text begins at 8 + 36 = 44.
    const std::size_t area_at = 8 + 6 * cell_count;
    for (const auto& [at, text] : table.cells) {
        const std::string units = utf16le_bytes(text);
        // The length counts 16-bit units, not bytes. A cell outside rows × columns would index
        // past refs, so the sizes must not be lowered below what set made them.
        refs[at.first * table.columns + at.second] = {static_cast<std::uint32_t>(area_at + area.size()),
                                                      static_cast<std::uint16_t>(units.size() / 2)};
        area += units;
    }
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(table.columns)).u32(static_cast<std::uint32_t>(table.rows));
    for (const auto& [offset, length] : refs) {
        w.u32(offset).u16(length);
    }
    w.bytes(area);
    if (options.odd_trailing_byte) {
        w.u8(0x41);
    }
    return w.take();
}

} // namespace vosk_testing_files
