#pragma once

// STB data tables: a grid of text cells with a header row of column names and a first column of
// row names. Cell (0, 0) is the first data cell; the header row and the row-name column are never
// cells.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/number_text.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/text_hash.hpp"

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
// The table keeps the file's bytes, and a cell is a view of its own bytes there: every cell is
// checked once, while the file is read, and a cell that is UTF-8 as it stands costs four bytes and
// no allocation. Only cells in another encoding are decoded. The getters trust that check: every
// cell of a table that `read` gave is valid UTF-8.
struct StbFile {
    using ReadOptions = StbReadOptions;

    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<std::string> row_names;
    // All C names as stored, the row-name column's header first.
    std::vector<std::string> column_names;
    // The file's bytes, then the records of the cells that needed decoding.
    std::vector<std::uint8_t> cell_data;
    // rows × columns, row-major.
    std::vector<StbCell> cells;
    // Empty unless read with `index_row_names`.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> row_name_index;

    [[nodiscard]] static vosk_core::Result<StbFile> read(VoskFileReader& reader, const StbReadOptions& options);
    // The same from a buffer the table takes over, so that the file's bytes are not copied.
    [[nodiscard]] static vosk_core::Result<StbFile> read_owned(std::vector<std::uint8_t> bytes,
                                                               const StbReadOptions& options);

    // The empty text when the cell is outside the table or empty.
    [[nodiscard]] std::string_view get(std::size_t row, std::size_t column) const noexcept;
    // None in the same cases as `get` (an empty cell is none).
    [[nodiscard]] std::optional<std::string_view> try_get(std::size_t row, std::size_t column) const noexcept;
    // The cell parsed by `parse_decimal`; 0 on any failure.
    [[nodiscard]] std::int32_t get_int(std::size_t row, std::size_t column) const noexcept;
    [[nodiscard]] std::optional<std::int32_t> try_get_int(std::size_t row, std::size_t column) const noexcept;
    // The data row of a name, when the index was built; the later of two equal names wins.
    [[nodiscard]] std::optional<std::size_t> lookup_row_name(std::string_view name) const;

    // The same table: sizes, names and every cell's text, wherever the files kept them.
    friend bool operator==(const StbFile& a, const StbFile& b) noexcept;

private:
    // `reader` reads `bytes`, which end up in `cell_data`.
    [[nodiscard]] static vosk_core::Result<StbFile> read_owned(std::vector<std::uint8_t>&& bytes,
                                                               VoskFileReader& reader, const StbReadOptions& options);
};

// The getters are read for every cell a builder looks at, so they live here and are always inlined:
// an optional returned from a call is stored in pieces and read back whole, a stall per cell.
[[gnu::always_inline]] inline std::optional<std::string_view> StbFile::try_get(std::size_t row,
                                                                               std::size_t column) const noexcept {
    if (column >= columns || row >= rows) {
        return std::nullopt;
    }
    const std::size_t index = row * columns + column;
    if (index >= cells.size()) {
        return std::nullopt;
    }
    const StbCell cell = cells[index];
    const std::size_t record = cell & ~stb_decoded_cell;
    const std::size_t head = (cell & stb_decoded_cell) != 0 ? 4u : 2u;
    if (record > cell_data.size() || cell_data.size() - record < head) {
        return std::nullopt;
    }
    // Fixed-size copies: a copy of either size into one word is a byte loop the load then stalls on.
    std::uint32_t length = 0;
    if (head == 4u) {
        std::memcpy(&length, cell_data.data() + record, 4); // little-endian
    } else {
        std::uint16_t short_length = 0;
        std::memcpy(&short_length, cell_data.data() + record, 2);
        length = short_length;
    }
    if (length == 0 || length > cell_data.size() - record - head) {
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(cell_data.data()) + record + head, length);
}

[[gnu::always_inline]] inline std::string_view StbFile::get(std::size_t row, std::size_t column) const noexcept {
    return try_get(row, column).value_or(std::string_view{});
}

[[gnu::always_inline]] inline std::optional<std::int32_t> StbFile::try_get_int(std::size_t row,
                                                                               std::size_t column) const noexcept {
    const auto text = try_get(row, column);
    if (!text) {
        return std::nullopt;
    }
    const auto value = parse_decimal<std::int32_t>(*text);
    return value ? std::optional<std::int32_t>(*value) : std::nullopt;
}

[[gnu::always_inline]] inline std::int32_t StbFile::get_int(std::size_t row, std::size_t column) const noexcept {
    return try_get_int(row, column).value_or(0);
}

} // namespace vosk_file_readers
