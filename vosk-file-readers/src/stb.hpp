#pragma once

// STB data tables: a grid of text cells with a header row of column names and a first column of
// row names. Cell (0, 0) is the first data cell; the header row and the row-name column are never
// cells.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vosk-core/src/default_init_allocator.hpp"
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

// One cell: where its record starts in the table's data. A record is the file's own, a u16
// length and the text (the length cut at the text's first NUL), or, with the top bit of the offset
// set, a decoded text appended after the file's bytes: a u32 length and the UTF-8 text, so that a
// cell whose text grows past 65,535 bytes when decoded is kept whole. A length of 0 is an empty cell.
using StbCell = std::uint32_t;
inline constexpr StbCell stb_decoded_cell = 0x8000'0000u;

// `read` writes every cell entry, and zero-filling half a million of them first was a measurable
// part of the start-up load: the cells are not value-initialised.
using StbCells = vosk_core::DefaultInitVector<StbCell>;

// One row of a table, for builders that read many cells of a row: the row is found and checked
// once, and each cell then costs a few instructions. The same answers as the table's getters;
// never fails, never allocates. Valid while its table lives and is not changed.
class StbRow {
public:
    StbRow() = default;

    [[nodiscard]] std::optional<std::string_view> try_get(std::size_t column) const noexcept;
    [[nodiscard]] std::string_view get(std::size_t column) const noexcept;
    [[nodiscard]] std::optional<std::int32_t> try_get_int(std::size_t column) const noexcept;
    [[nodiscard]] std::int32_t get_int(std::size_t column) const noexcept;
    // The number of cells; 0 for a row outside the table.
    [[nodiscard]] std::size_t columns() const noexcept { return columns_; }

private:
    friend struct StbFile;
    StbRow(const StbCell* cells, std::size_t columns, const std::uint8_t* data, std::size_t size) noexcept
        : cells_(cells), columns_(columns), data_(data), size_(size) {}
    // The text of a cell entry in `data` of `size` bytes: the one rule of the row's and the table's
    // getters. A plain entry is read unchecked: only `read` makes entries, and it made each one
    // point at a record that lies whole in the data.
    [[nodiscard]] static std::string_view text(const std::uint8_t* data, std::size_t size, StbCell cell) noexcept;
    // A cell whose record was decoded into the table's own records (rare: kept out of line, and
    // given values rather than the view, so that a view copied into a builder's registers stays
    // there).
    [[nodiscard]] static std::optional<std::string_view> decoded(const std::uint8_t* data, std::size_t size,
                                                                 StbCell cell) noexcept;

    const StbCell* cells_ = nullptr;
    std::size_t columns_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// A whole table, immutable after `read`. The getters never fail, never allocate and may be called
// from any number of threads at once.
//
// The table keeps the file's bytes, and a cell is a view of its own bytes there: every cell is
// checked once, while the file is read, and a cell that is UTF-8 as it stands costs four bytes and
// no allocation. Only cells in another encoding are decoded. The getters trust that check: every
// cell of a table that `read` gave is valid UTF-8 and lies whole in the table's data, which is why
// the cells are the table's own. Sizes changed by hand cannot take a getter outside the cells.
struct StbFile {
    using ReadOptions = StbReadOptions;

    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<std::string> row_names;
    // All C names as stored, the row-name column's header first.
    std::vector<std::string> column_names;
    // Empty unless read with `index_row_names`.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> row_name_index;

    [[nodiscard]] static vosk_core::Result<StbFile> read(VoskFileReader& reader, const StbReadOptions& options);
    // The same from a buffer the table takes over, so that the file's bytes are not copied.
    [[nodiscard]] static vosk_core::Result<StbFile> read_owned(std::vector<std::uint8_t> bytes,
                                                               const StbReadOptions& options);

    // A row outside the table has no cells.
    [[nodiscard]] StbRow row(std::size_t row) const noexcept;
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
    friend struct StbFileTestAccess; // tests only: builds the inconsistent tables the getters survive

    // The file's bytes, then the records of the cells that needed decoding.
    std::vector<std::uint8_t> cell_data_;
    // rows × columns, row-major.
    StbCells cells_;

    // Points every cell at its own record, checking each once (see stb.cpp).
    [[nodiscard]] static vosk_core::Result<void> read_cells(VoskFileReader& reader, std::uint32_t data_offset,
                                                            std::size_t cell_count, StbFile& file);
    // `reader` reads `bytes`, which end up in `cell_data_`.
    [[nodiscard]] static vosk_core::Result<StbFile> read_owned(std::vector<std::uint8_t>&& bytes,
                                                               VoskFileReader& reader, const StbReadOptions& options);
};

// The getters are read for every cell a builder looks at, so they live here and are always inlined:
// an optional returned from a call is stored in pieces and read back whole, a stall per cell. The
// text is the one answer; a cell is never an empty text, so "none" is the empty view.
[[gnu::always_inline]] inline std::string_view StbRow::text(const std::uint8_t* data, std::size_t size,
                                                            StbCell cell) noexcept {
    if ((cell & stb_decoded_cell) != 0) [[unlikely]] {
        return decoded(data, size, cell).value_or(std::string_view{});
    }
    std::uint16_t length = 0;
    std::memcpy(&length, data + cell, 2); // little-endian
    return std::string_view(reinterpret_cast<const char*>(data) + cell + 2, length);
}

[[gnu::always_inline]] inline std::string_view StbRow::get(std::size_t column) const noexcept {
    return column < columns_ ? text(data_, size_, cells_[column]) : std::string_view{};
}

[[gnu::always_inline]] inline std::optional<std::string_view> StbRow::try_get(std::size_t column) const noexcept {
    const std::string_view text = get(column);
    return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
}

[[gnu::always_inline]] inline std::optional<std::int32_t> StbRow::try_get_int(std::size_t column) const noexcept {
    const auto value = parse_decimal<std::int32_t>(get(column)); // the empty text fails
    return value ? std::optional<std::int32_t>(*value) : std::nullopt;
}

[[gnu::always_inline]] inline std::int32_t StbRow::get_int(std::size_t column) const noexcept {
    return parse_decimal<std::int32_t>(get(column)).value_or(0);
}

[[gnu::always_inline]] inline StbRow StbFile::row(std::size_t row) const noexcept {
    // `row × columns` cannot wrap for a table `read` made; the second test keeps any other in bounds.
    const std::size_t first = row * columns;
    if (row >= rows || first > cells_.size() || cells_.size() - first < columns) {
        return {};
    }
    return StbRow(cells_.data() + first, columns, cell_data_.data(), cell_data_.size());
}

// Not through a row view: a single cell is found with fewer tests.
[[gnu::always_inline]] inline std::string_view StbFile::get(std::size_t row, std::size_t column) const noexcept {
    if (column >= columns || row >= rows) {
        return {};
    }
    const std::size_t index = row * columns + column;
    return index < cells_.size() ? StbRow::text(cell_data_.data(), cell_data_.size(), cells_[index])
                                 : std::string_view{};
}

[[gnu::always_inline]] inline std::optional<std::string_view> StbFile::try_get(std::size_t row,
                                                                               std::size_t column) const noexcept {
    const std::string_view text = get(row, column);
    return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
}

[[gnu::always_inline]] inline std::optional<std::int32_t> StbFile::try_get_int(std::size_t row,
                                                                               std::size_t column) const noexcept {
    const auto value = parse_decimal<std::int32_t>(get(row, column)); // the empty text fails
    return value ? std::optional<std::int32_t>(*value) : std::nullopt;
}

[[gnu::always_inline]] inline std::int32_t StbFile::get_int(std::size_t row, std::size_t column) const noexcept {
    return parse_decimal<std::int32_t>(get(row, column)).value_or(0);
}

} // namespace vosk_file_readers
