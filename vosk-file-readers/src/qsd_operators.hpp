#pragma once

// The comparison and assignment operators of the quest files, with their one-byte codes. The AI
// pattern files use the same codes.

#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace vosk_file_readers {

// Coded 0, 1, 2, 3, 4 and 10.
enum class QsdConditionOperator : std::uint8_t {
    Equals,
    GreaterThan,
    GreaterThanEqual,
    LessThan,
    LessThanEqual,
    NotEqual,
};

// Coded 5 to 9.
enum class QsdRewardOperator : std::uint8_t {
    Set,
    Add,
    Subtract,
    Zero,
    One,
};

// None for a code that names no operator.
[[nodiscard]] std::optional<QsdConditionOperator> condition_operator_from_code(std::uint32_t code) noexcept;
[[nodiscard]] std::optional<QsdRewardOperator> reward_operator_from_code(std::uint32_t code) noexcept;

[[nodiscard]] std::uint8_t operator_code(QsdConditionOperator op) noexcept;
[[nodiscard]] std::uint8_t operator_code(QsdRewardOperator op) noexcept;

// The variant names ("GreaterThanEqual", "Subtract").
[[nodiscard]] std::string_view operator_name(QsdConditionOperator op) noexcept;
[[nodiscard]] std::string_view operator_name(QsdRewardOperator op) noexcept;

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::QsdConditionOperator> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::QsdConditionOperator op, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vosk_file_readers::operator_name(op), ctx);
    }
};

template <>
struct fmt::formatter<vosk_file_readers::QsdRewardOperator> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::QsdRewardOperator op, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vosk_file_readers::operator_name(op), ctx);
    }
};
