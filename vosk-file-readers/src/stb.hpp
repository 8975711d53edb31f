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

// One cell: where its record starts in `StbFile::cell_data`. A record is the file's own, a u16
// length and the text (the length cut at the text's first NUL), or, with the top bit of the offset
// set, a decoded text appended after the file's bytes: a u32 length and the UTF-8 text, so that a
// cell whose text grows past 65,535 bytes when decoded is kept whole. A length of 0 is an empty cell.
using StbCell = std::uint32_t;
inline constexpr StbCell stb_decoded_cell = 0x8000'0000u;

// A whole table, immutable after `read`. The getters never fail, never allocate and may be called
// from any number of threads at once.
//
// `read` copies the file's cell bytes once, whole, into `cell_data`, and a cell is a view of its
// own bytes there: every cell is checked once, while the file is read, and a cell that is UTF-8 as
// it stands costs four bytes and no allocation. Only cells in another encoding are decoded. The
// getters trust that check: every cell of a table that `read` gave is valid UTF-8.
struct StbFile {
    using ReadOptions = StbReadOptions;

    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<std::string> row_names;
    // All C names as stored, the row-name column's header first.
    std::vector<std::string> column_names;
    // The file's bytes from the first cell on, then the records of the cells that needed decoding.
    std::string cell_data;
    // rows × columns, row-major.
    std::vector<StbCell> cells;
    // Empty unless read with `index_row_names`.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> row_name_index;

    [[nodiscard]] static vosk_core::Result<StbFile> read(VoskFileReader& reader, const StbReadOptions& options);

    // The empty text when the cell is outside the table or empty.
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
