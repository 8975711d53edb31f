/*
 * Fills a sparse table and serialises it to STB bytes. The setters grow the table through resize,
 * so rows, columns and the name lists stay in step. write_stb then emits the header, column names,
 * row names and the dense grid of cells, in that order, and patches the position of the first cell
 * into the header once it is known. With wide strings chosen, names and cells pass through
 * utf16le_bytes first.
 */
#include "testing/files/stb_writer.hpp"

#include <algorithm>
#include <string>

namespace vosk_testing_files {

StbTable& StbTable::resize(std::size_t new_rows, std::size_t new_columns) {
    rows = std::max(rows, new_rows);
    columns = std::max(columns, new_columns);
    row_names.resize(std::max(row_names.size(), rows));
    column_names.resize(std::max(column_names.size(), columns + 1));
    return *this;
}

StbTable& StbTable::set(std::size_t row, std::size_t column, std::string_view text) {
    resize(row + 1, column + 1);
    cells.insert_or_assign({row, column}, std::string(text));
    return *this;
}

StbTable& StbTable::set_int(std::size_t row, std::size_t column, std::int64_t value) {
    return set(row, column, std::to_string(value));
}

StbTable& StbTable::set_row_name(std::size_t row, std::string_view name) {
    resize(row + 1, columns);
    row_names[row] = std::string(name);
    return *this;
}

StbTable& StbTable::set_column_name(std::size_t column, std::string_view name) {
    resize(rows, column + 1);
    column_names[column + 1] = std::string(name);
    return *this;
}

std::string utf16le_bytes(std::string_view utf8) {
    std::string out;
    auto unit = [&](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte gives the sequence length and the first bits; each further byte adds six.
        // ED 95 9C has length 3 and goes 0x0D, 0x355, 0xD55C, written as 5C D5.
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3Fu);
        }
        i += len;
        if (c >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, giving
            // 0xD83D and 0xDE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

Bytes write_stb(const StbTable& table, const StbWriteOptions& options) {
    auto text = [&](std::string_view s) { return options.wide_strings ? utf16le_bytes(s) : std::string(s); };
    // Both stored counts are one more than the data counts, so 2 rows are stored as 3. An override
    // changes the header alone; the body still follows the table.
    const auto row_count = options.row_count.value_or(static_cast<std::uint32_t>(table.rows + 1));
    const auto column_count = options.column_count.value_or(static_cast<std::uint32_t>(table.columns + 1));

    ByteWriter w;
    w.bytes(options.magic).u8(static_cast<std::uint8_t>(options.version));
    const std::size_t data_offset_at = w.size();
    w.u32(0).u32(row_count).u32(column_count).i32(25);
    if (options.version == '0') {
        w.u32(0);
    } else {
        for (std::size_t i = 0; i < table.columns + 2; ++i) {
            w.u16(static_cast<std::uint16_t>(50 + i));
        }
    }
    for (std::size_t c = 0; c <= table.columns; ++c) {
        w.u16_string(text(c < table.column_names.size() ? table.column_names[c] : std::string()));
    }
    w.u16_string(text(options.extra_name));
    for (std::size_t r = 0; r < table.rows; ++r) {
        w.u16_string(text(r < table.row_names.size() ? table.row_names[r] : std::string()));
    }
    w.zeros(options.gap_before_cells);
    w.patch_u32(data_offset_at, static_cast<std::uint32_t>(w.size()));

    auto next = table.cells.begin();
    for (std::size_t r = 0; r < table.rows; ++r) {
        for (std::size_t c = 0; c < table.columns; ++c) {
            // Cells are sorted by (row, column), the order of these loops, so one forward pass is
            // enough. The skip passes over cells outside the grid: with 3 columns, a cell at (0,
            // 5) is dropped on reaching (1, 0).
            while (next != table.cells.end() && next->first < std::pair{r, c}) {
                ++next;
            }
            if (next != table.cells.end() && next->first == std::pair{r, c}) {
                w.u16_string(text(next->second));
            } else {
                w.u16(0);
            }
        }
    }
    return w.take();
}

} // namespace vosk_testing_files
