#pragma once

// STB data tables: a grid of text cells with a header row of column names and a first column of
// row names. Cell (0, 0) is the first data cell; the header row and the row-name column are never
// cells.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/stb_text_hash.hpp"

namespace vosk_file_readers {

struct StbReadOptions {
    // Decode names and cells as UTF-16 (the length prefixes still count bytes).
    bool wide_strings = false;
    // Fill `row_name_index`.
    bool index_row_names = false;
};

// One cell's text within `StbFile::cell_data`; length 0 is an empty cell. The length is 32 bits
// wide so that a cell whose text grows past 65,535 bytes when decoded to UTF-8 is kept whole.
struct StbCell {
    std::size_t offset = 0;
    std::uint32_t length = 0;
    friend bool operator==(const StbCell&, const StbCell&) = default;
};

// A whole table, immutable after `read`. The getters never fail, never allocate and may be called
// from any number of threads at once.
struct StbFile {
    using ReadOptions = StbReadOptions;

    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<std::string> row_names;
    // All C names as stored, the row-name column's header first.
    std::vector<std::string> column_names;
    // The UTF-8 text of every cell, back to back in reading order.
    std::string cell_data;
    // rows × columns, row-major.
    std::vector<StbCell> cells;
    // Empty unless read with `index_row_names`.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> row_name_index;

    [[nodiscard]] static vosk_core::Result<StbFile> read(VoskFileReader& reader, const StbReadOptions& options);

    // The empty text when the cell is outside the table, empty or not valid UTF-8.
    [[nodiscard]] std::string_view get(std::size_t row, std::size_t column) const noexcept;
    // None in the same cases as `get` (an empty cell is none).
    [[nodiscard]] std::optional<std::string_view> try_get(std::size_t row, std::size_t column) const noexcept;
    // The cell parsed by `parse_decimal`; 0 on any failure.
    [[nodiscard]] std::int32_t get_int(std::size_t row, std::size_t column) const noexcept;
    [[nodiscard]] std::optional<std::int32_t> try_get_int(std::size_t row, std::size_t column) const noexcept;
    // The data row of a name, when the index was built; the later of two equal names wins.
    [[nodiscard]] std::optional<std::size_t> lookup_row_name(std::string_view name) const;

    friend bool operator==(const StbFile&, const StbFile&) = default;
};

} // namespace vosk_file_readers
