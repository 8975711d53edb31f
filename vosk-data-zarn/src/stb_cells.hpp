#pragma once

// The cell rules of the edition's table loaders. A cell never fails a build: an absent, empty or
// unreadable cell gives the rule's default (0, false, none). Numbers follow the one number rule of
// the game files (`parse_decimal`). Stateless; safe from any thread. The helpers are always inlined
// for the same reason as the table's getters.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "vosk-data-zarn/src/zarn_enums.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/number_text.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn::cells {

using vosk_file_readers::StbFile;
using vosk_file_readers::StbRow;

// The rules on a cell's number, for a builder that reads one cell for more than one field.

// An edition enumeration by its code, none when the code's cell gave no number.
template <class Z>
[[nodiscard, gnu::always_inline]] inline std::optional<typename ZarnCodes<Z>::Model>
zarn_of_code(std::optional<std::uint64_t> code) noexcept {
    const auto value = code ? from_code<Z>(*code) : std::nullopt;
    return value ? std::optional(to_model(*value)) : std::nullopt;
}

// A cell read once as the widest unsigned number, then as a narrower unsigned one: the same value
// as reading it as T (the rule differs only in its bound), 0 when the cell gave none or it is above
// T's largest value.
template <class T>
requires std::is_unsigned_v<T>
[[nodiscard, gnu::always_inline]] inline T narrow_number(std::optional<std::uint64_t> number) noexcept {
    return number && *number <= std::numeric_limits<T>::max() ? static_cast<T>(*number) : T{0};
}

// The rules on a cell's text, the empty text for an absent cell (which every rule fails). Each is
// given below for a cell of a table by (row, column) and for a cell of a row view by its column: a
// builder that reads many cells of a row finds the row once.
namespace of_text {

// A text of one to four digits, the tables' most common number, summed without the parser's loop:
// a digit costs a few instructions instead of ten. Such a text has the same value by
// `parse_decimal`; false for every other text, which the caller gives to it.
template <class T>
[[nodiscard, gnu::always_inline]] inline bool short_digits(std::string_view text, T& value) noexcept {
    constexpr std::size_t most = std::min<std::size_t>(4, std::numeric_limits<T>::digits10);
    const auto* const c = reinterpret_cast<const unsigned char*>(text.data());
    const auto digit = [c](std::size_t i) { return static_cast<unsigned>(c[i]) - unsigned{'0'}; };
    unsigned sum = 0;
    bool digits = false;
    switch (text.size() <= most ? text.size() : 0) {
    case 1:
        sum = digit(0);
        digits = sum <= 9;
        break;
    case 2:
        sum = digit(0) * 10 + digit(1);
        digits = digit(0) <= 9 && digit(1) <= 9;
        break;
    case 3:
        sum = (digit(0) * 10 + digit(1)) * 10 + digit(2);
        digits = digit(0) <= 9 && digit(1) <= 9 && digit(2) <= 9;
        break;
    case 4:
        sum = ((digit(0) * 10 + digit(1)) * 10 + digit(2)) * 10 + digit(3);
        digits = digit(0) <= 9 && digit(1) <= 9 && digit(2) <= 9 && digit(3) <= 9;
        break;
    default:
        break;
    }
    value = static_cast<T>(sum);
    return digits;
}

// A text of five to eight digits whose value fits in T, converted in one word rather than by the
// parser's loop (which costs about nine instructions a digit): the same value as by
// `parse_decimal`. False for every other text, which the caller gives to the parser.
template <class T>
[[nodiscard, gnu::always_inline]] inline bool eight_digits(std::string_view text, T& value) noexcept {
    const std::size_t n = text.size();
    if (n < 5 || n > 8) {
        return false;
    }
    // The text in the word's high bytes, its first digit lowest, under leading '0's: the same number.
    // Two four-byte reads inside the text, overlapping where it is shorter than eight.
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, text.data(), 4);
    std::memcpy(&tail, text.data() + n - 4, 4);
    constexpr std::uint64_t zeros = 0x3030'3030'3030'3030u;
    std::uint64_t word =
        (std::uint64_t{tail} << 32) | (std::uint64_t{head} << (8u * (8u - n))) | ((zeros >> (8u * n - 8u)) >> 8u);
    constexpr std::uint64_t high_nibbles = 0xF0F0'F0F0'F0F0'F0F0u;
    if (((word & high_nibbles) | (((word + 0x0606'0606'0606'0606u) & high_nibbles) >> 4u)) != 0x3333'3333'3333'3333u) {
        return false;
    }
    word -= zeros;
    word = word * 10u + (word >> 8u); // pairs of digits
    word = (((word & 0x0000'00FF'0000'00FFu) * (100u + (std::uint64_t{1'000'000} << 32u))) +
            (((word >> 16u) & 0x0000'00FF'0000'00FFu) * (1u + (std::uint64_t{10'000} << 32u)))) >>
           32u;
    const auto number = static_cast<std::uint32_t>(word);
    if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        return false;
    }
    value = static_cast<T>(number);
    return true;
}

template <class T>
[[nodiscard, gnu::always_inline]] inline std::optional<T> try_number(std::string_view text) noexcept {
    if (text.empty()) { // most cells: answered before the parser's own test, which compilers keep apart
        return std::nullopt;
    }
    if (T value{}; short_digits(text, value) || eight_digits(text, value)) {
        return value;
    }
    const auto number = vosk_file_readers::parse_decimal<T>(text);
    return number ? std::optional<T>(*number) : std::nullopt;
}

template <class T>
[[nodiscard, gnu::always_inline]] inline T number(std::string_view text) noexcept {
    if (text.empty()) { // most cells: answered before the digit paths' dispatch on the length
        return T{0};
    }
    if (T value{}; short_digits(text, value) || eight_digits(text, value)) {
        return value;
    }
    return vosk_file_readers::parse_decimal<T>(text).value_or(T{0});
}

template <class Z>
[[nodiscard, gnu::always_inline]] inline std::optional<typename ZarnCodes<Z>::Model>
zarn(std::string_view text) noexcept {
    // `parse_zarn`'s rule, with the digit paths above.
    return cells::zarn_of_code<Z>(try_number<std::uint64_t>(text));
}

// A decimal number: an optional sign, digits with an optional fraction, an optional exponent; 0
// otherwise. The words "inf", "infinity" and "nan", which `from_chars` takes, are not numbers here.
[[nodiscard]] inline float decimal_f32(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return 0.0f;
        }
    }
    const std::string_view body = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) {
        return 0.0f;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0.0f;
}

template <class IdType>
[[nodiscard, gnu::always_inline]] inline std::optional<IdType> id(std::string_view text) noexcept {
    // `try_parse_id`'s rule, with the digit paths above.
    const auto value = try_number<typename IdType::Value>(text);
    if (!value || (IdType::non_zero && *value == 0)) {
        return std::nullopt;
    }
    return IdType(*value);
}

// A non-zero id in its compact form, whose "none" is 0: the number in the id's width, 0 when the
// text gives none, the same as the id rule without an optional built and taken apart.
template <class IdType>
[[nodiscard, gnu::always_inline]] inline vosk_data::OptionalId<IdType> optional_id(std::string_view text) noexcept {
    static_assert(std::is_same_v<typename IdType::Value, std::uint16_t>);
    return vosk_data::OptionalId<IdType>::from_raw(number<std::uint16_t>(text));
}

} // namespace of_text

// Fills a row by `fill(row)`, from one of two copies of `fill`: one for a row that has the
// `columns` a builder reads (the copy every row of a whole table takes), where the compiler knows
// that each of those cells is there and tests no cell's column against the row's width, and one for
// a shorter row. `fill` must be inlined for that, so its lambda is marked
// `__attribute__((always_inline))` (the standard attribute there would name the lambda's type).
// `row` is taken by value: a copy whose address no call sees, so the stores of `fill` cannot change
// it, and it stays in registers rather than being read again for every cell.
template <class Row, class Fill>
[[gnu::always_inline]] inline decltype(auto) by_row_width(const Row row, std::size_t columns, Fill&& fill) {
    if (row.columns() >= columns) [[likely]] {
        return fill(row);
    }
    return fill(row);
}

// The cell as a number of type T, or none when it is absent or not such a number.
template <class T>
[[nodiscard, gnu::always_inline]] inline std::optional<T> try_number(const StbRow& row, std::size_t column) noexcept {
    return of_text::try_number<T>(row.get(column));
}
template <class T>
[[nodiscard, gnu::always_inline]] inline std::optional<T> try_number(const StbFile& table, std::size_t row,
                                                                     std::size_t column) noexcept {
    return of_text::try_number<T>(table.get(row, column));
}

// The cell as a number of type T; 0 when it is absent or not such a number.
template <class T>
[[nodiscard, gnu::always_inline]] inline T number(const StbRow& row, std::size_t column) noexcept {
    return of_text::number<T>(row.get(column));
}
template <class T>
[[nodiscard, gnu::always_inline]] inline T number(const StbFile& table, std::size_t row, std::size_t column) noexcept {
    return of_text::number<T>(table.get(row, column));
}

// A signed number that is not 0.
[[nodiscard, gnu::always_inline]] inline bool flag(const StbRow& row, std::size_t column) noexcept {
    return of_text::number<std::int32_t>(row.get(column)) != 0;
}
[[nodiscard, gnu::always_inline]] inline bool flag(const StbFile& table, std::size_t row, std::size_t column) noexcept {
    return of_text::number<std::int32_t>(table.get(row, column)) != 0;
}

// An id by the id text form; none when absent or failing (0 fails for the non-zero ids).
template <class IdType>
[[nodiscard, gnu::always_inline]] inline std::optional<IdType> id(const StbRow& row, std::size_t column) noexcept {
    return of_text::id<IdType>(row.get(column));
}
template <class IdType>
[[nodiscard, gnu::always_inline]] inline std::optional<IdType> id(const StbFile& table, std::size_t row,
                                                                  std::size_t column) noexcept {
    return of_text::id<IdType>(table.get(row, column));
}

// A non-zero id in its compact optional form.
template <class IdType>
[[nodiscard, gnu::always_inline]] inline vosk_data::OptionalId<IdType> optional_id(const StbRow& row,
                                                                                   std::size_t column) noexcept {
    return of_text::optional_id<IdType>(row.get(column));
}
template <class IdType>
[[nodiscard, gnu::always_inline]] inline vosk_data::OptionalId<IdType>
optional_id(const StbFile& table, std::size_t row, std::size_t column) noexcept {
    return of_text::optional_id<IdType>(table.get(row, column));
}

// An edition enumeration by its code text, converted to the model value.
template <class Z>
[[nodiscard, gnu::always_inline]] inline std::optional<typename ZarnCodes<Z>::Model> zarn(const StbRow& row,
                                                                                          std::size_t column) noexcept {
    return of_text::zarn<Z>(row.get(column));
}
template <class Z>
[[nodiscard, gnu::always_inline]] inline std::optional<typename ZarnCodes<Z>::Model>
zarn(const StbFile& table, std::size_t row, std::size_t column) noexcept {
    return of_text::zarn<Z>(table.get(row, column));
}

// A decimal floating-point number (optional sign, fraction and exponent); 0.0 when absent or
// invalid.
[[nodiscard]] inline float decimal_f32(const StbRow& row, std::size_t column) noexcept {
    return of_text::decimal_f32(row.get(column));
}
[[nodiscard]] inline float decimal_f32(const StbFile& table, std::size_t row, std::size_t column) noexcept {
    return of_text::decimal_f32(table.get(row, column));
}

} // namespace vosk_data_zarn::cells
