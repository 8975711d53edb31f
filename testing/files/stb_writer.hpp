#pragma once

// Fixture writer for STB data tables. Tables are sparse: set the cells a test needs by (row,
// column) and every other cell is written empty, so a database test can build a table of
// hundreds of rows from a few lines.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

// Texts are written as the bytes given (UTF-8, or EUC-KR bytes to test decoding), unless the
// options ask for wide strings.
struct StbTable {
    std::size_t rows = 0;    // data rows
    std::size_t columns = 0; // data columns
    // columns + 1 names: the row-name column's header first.
    std::vector<std::string> column_names = {""};
    std::vector<std::string> row_names{};
    // (row, column) → text; absent cells are empty. Ordered, so it is also the file's order.
    std::map<std::pair<std::size_t, std::size_t>, std::string> cells{};

    StbTable() = default;
    StbTable(std::size_t row_count, std::size_t column_count) { resize(row_count, column_count); }

    // Grows the table (never shrinks it) and keeps the name lists in step.
    StbTable& resize(std::size_t new_rows, std::size_t new_columns);
    // Sets one cell, growing the table to hold it.
    StbTable& set(std::size_t row, std::size_t column, std::string_view text);
    StbTable& set_int(std::size_t row, std::size_t column, std::int64_t value);
    StbTable& set_row_name(std::size_t row, std::string_view name);
    // Data column `column`'s name (stored at column_names[column + 1]).
    StbTable& set_column_name(std::size_t column, std::string_view name);
};

struct StbWriteOptions {
    char version = '1';
    std::string magic = "STB";
    // Every name and cell as UTF-16LE bytes (texts are UTF-8), for tables read with wide strings.
    bool wide_strings = false;
    // The string after the column names, which readers skip.
    std::string extra_name{};
    // Bytes between the last row name and the first cell, which readers skip.
    std::size_t gap_before_cells = 0;
    // Stored in place of the real R and C (damaged headers).
    std::optional<std::uint32_t> row_count{};
    std::optional<std::uint32_t> column_count{};
};

[[nodiscard]] Bytes write_stb(const StbTable& table, const StbWriteOptions& options = {});

// UTF-8 text as UTF-16LE bytes (no byte-order mark, no terminator). Expects valid UTF-8.
[[nodiscard]] std::string utf16le_bytes(std::string_view utf8);

} // namespace vosk_testing_files
