#pragma once

// A view of one table row, and the cell rules of `stb_cells.hpp` applied to a cell's text. Safe
// from any thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "vosk-data-zarn/src/zarn_enums.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/number_text.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

// One table row for the NPC and skill loaders, which read most cells of every row, several of them
// twice and under different rules: the row is found and checked once, and each cell then costs a
// few instructions instead of the table getter's full checks. The same answers as
// `StbFile::get`; never fails, never allocates. An absent cell reads as the empty text, which every
// rule below treats as it treats an absent cell. Valid while its table lives and is not changed.
class TableRow {
public:
    TableRow(const vosk_file_readers::StbFile& table, std::size_t row) noexcept {
        const std::size_t first = row * table.columns; // cannot wrap for a table `read` made
        if (row < table.rows && first <= table.cells.size() && table.cells.size() - first >= table.columns &&
            table.cell_data.size() >= 2) {
            cells_ = table.cells.data() + first;
            columns_ = table.columns;
            data_ = table.cell_data.data();
            size_ = table.cell_data.size();
            table_ = &table;
        }
    }

    [[nodiscard, gnu::always_inline]] std::string_view get(std::size_t column) const noexcept {
        if (column >= columns_) {
            return {};
        }
        const vosk_file_readers::StbCell cell = cells_[column];
        if ((cell & vosk_file_readers::stb_decoded_cell) != 0) {
            return decoded(*table_, cells_, columns_, column);
        }
        if (cell > size_ - 2) {
            return {};
        }
        const std::uint8_t* const record = data_ + cell;
        std::uint16_t length = 0;
        std::memcpy(&length, record, 2); // little-endian
        if (length > size_ - cell - 2) {
            return {};
        }
        return {reinterpret_cast<const char*>(record) + 2, length};
    }

private:
    // A cell decoded when the table was read (rare): the table's own getter. Static, so that the
    // view's address never escapes and its members can stay in registers while a record is built.
    [[nodiscard, gnu::noinline]] static std::string_view decoded(const vosk_file_readers::StbFile& table,
                                                                 const vosk_file_readers::StbCell* cells,
                                                                 std::size_t columns, std::size_t column) noexcept {
        const auto index = static_cast<std::size_t>(cells - table.cells.data()) + column;
        return table.get(index / columns, index % columns);
    }

    const vosk_file_readers::StbCell* cells_ = nullptr;
    std::size_t columns_ = 0;
    // The table's bytes, kept here so that stores into the record being built need not reload them.
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    const vosk_file_readers::StbFile* table_ = nullptr;
};

namespace text_cells {

template <class T>
[[nodiscard, gnu::always_inline]] inline std::optional<T> try_number(std::string_view text) noexcept {
    const auto number = vosk_file_readers::parse_decimal<T>(text);
    return number ? std::optional<T>(*number) : std::nullopt;
}

template <class T>
[[nodiscard, gnu::always_inline]] inline T number(std::string_view text) noexcept {
    const auto number = vosk_file_readers::parse_decimal<T>(text);
    return number ? *number : T{0};
}

[[nodiscard, gnu::always_inline]] inline bool flag(std::string_view text) noexcept {
    return number<std::int32_t>(text) != 0;
}

template <class IdType>
[[nodiscard, gnu::always_inline]] inline std::optional<IdType> id(std::string_view text) noexcept {
    return vosk_data::try_parse_id<IdType>(text);
}

template <class IdType>
[[nodiscard, gnu::always_inline]] inline vosk_data::OptionalId<IdType> optional_id(std::string_view text) noexcept {
    return vosk_data::try_parse_id<IdType>(text);
}

template <class Z>
[[nodiscard, gnu::always_inline]] inline std::optional<typename ZarnCodes<Z>::Model>
zarn(std::string_view text) noexcept {
    const auto value = parse_zarn<Z>(text);
    return value ? std::optional(to_model(*value)) : std::nullopt;
}

} // namespace text_cells

} // namespace vosk_data_zarn
