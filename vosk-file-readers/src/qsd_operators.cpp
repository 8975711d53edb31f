/*
 * Converts the two operator enums to and from their file codes and names. The tables are indexed
 * by enumerator value, so their order must follow the enum declarations. The two code ranges do
 * not overlap.
 */
#include "vosk-file-readers/src/qsd_operators.hpp"

#include <array>

namespace vosk_file_readers {

namespace {

// NotEqual is 10, not 5, because 5 to 9 belong to the reward operators.
constexpr std::array<std::uint8_t, 6> condition_codes{0, 1, 2, 3, 4, 10};
constexpr std::array<std::string_view, 6> condition_names{"Equals",   "GreaterThan",   "GreaterThanEqual",
                                                          "LessThan", "LessThanEqual", "NotEqual"};
constexpr std::uint8_t first_reward_code = 5;
constexpr std::array<std::string_view, 5> reward_names{"Set", "Add", "Subtract", "Zero", "One"};

} // namespace

std::optional<QsdConditionOperator> condition_operator_from_code(std::uint32_t code) noexcept {
    // Compares the full 32-bit code, so 256 is not mistaken for 0. Code 10 is found at index 5,
    // NotEqual.
    for (std::size_t i = 0; i < condition_codes.size(); ++i) {
        if (condition_codes[i] == code) {
            return static_cast<QsdConditionOperator>(i);
        }
    }
    return std::nullopt;
}

std::optional<QsdRewardOperator> reward_operator_from_code(std::uint32_t code) noexcept {
    // Accepts 5 to 9: code 7 becomes 7 - 5 = 2, Subtract.
    if (code < first_reward_code || code >= first_reward_code + reward_names.size()) {
        return std::nullopt;
    }
    return static_cast<QsdRewardOperator>(code - first_reward_code);
}

std::uint8_t operator_code(QsdConditionOperator op) noexcept {
    // The index is not checked, so `op` must be a declared enumerator.
    return condition_codes[static_cast<std::size_t>(op)];
}

std::uint8_t operator_code(QsdRewardOperator op) noexcept {
    return static_cast<std::uint8_t>(first_reward_code + static_cast<std::uint8_t>(op));
}

std::string_view operator_name(QsdConditionOperator op) noexcept {
    return condition_names[static_cast<std::size_t>(op)];
}

std::string_view operator_name(QsdRewardOperator op) noexcept {
    return reward_names[static_cast<std::size_t>(op)];
}

} // namespace vosk_file_readers
