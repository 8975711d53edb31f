#pragma once

// What the AIP condition and action readers share: flags, selectors, comparison operators, the
// × 100 amounts and the failure of a bad byte.

#include <cstddef>
#include <cstdint>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-file-readers/src/aip_types.hpp"
#include "vosk-file-readers/src/qsd_operators.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers::aip_records {

using vosk_core::Result;
using Op = QsdConditionOperator;

inline std::unexpected<vosk_core::Error> invalid_value() {
    return std::unexpected(vosk_core::Error(AipReadError{}));
}

// Moves to `end` unless the payload already went past it; the caller's size check reports that.
inline ReadResult<void> move_to(VoskFileReader& reader, std::size_t end) {
    if (end < reader.position) {
        return {};
    }
    return reader.skip(end - reader.position);
}

inline std::int32_t times_100(std::int32_t amount) {
    return vosk_core::wrapping_mul<std::int32_t>(amount, 100);
}

inline Op le_or_ge(bool flag) {
    return flag ? Op::LessThanEqual : Op::GreaterThanEqual;
}

inline Op lt_or_gt(bool flag) {
    return flag ? Op::LessThan : Op::GreaterThan;
}

inline Result<bool> read_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return value != 0;
}

// u8 flag; 3 pad.
inline Result<bool> read_padded_flag(VoskFileReader& reader) {
    VOSK_TRY(const bool flag, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    return flag;
}

// A selector stored as a u32 is truncated to its low byte by the caller before this check.
inline Result<std::uint8_t> checked_selector(std::uint32_t value, std::uint8_t max) {
    const auto selector = static_cast<std::uint8_t>(value);
    if (selector > max) {
        return invalid_value();
    }
    return selector;
}

inline Result<std::uint8_t> read_selector(VoskFileReader& reader, std::uint8_t max) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return checked_selector(value, max);
}

inline Result<Op> read_condition_operator(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = condition_operator_from_code(code);
    if (!op) {
        return invalid_value();
    }
    return *op;
}

} // namespace vosk_file_readers::aip_records
