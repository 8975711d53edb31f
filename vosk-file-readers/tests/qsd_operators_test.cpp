/*
 * Pins the numeric codes of the QSD condition and reward operators in both directions, along with
 * their printed names. The two sets do not overlap: conditions use 0 to 4 and 10, rewards use 5 to
 * 9.
 */
#include "vosk-file-readers/src/qsd_operators.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_file_readers::QsdConditionOperator;
using vosk_file_readers::QsdRewardOperator;

TEST(QsdOperators, condition_codes_round_trip_and_others_are_rejected) {
    const std::vector<std::pair<std::uint8_t, QsdConditionOperator>> known = {
        {0, QsdConditionOperator::Equals},           {1, QsdConditionOperator::GreaterThan},
        {2, QsdConditionOperator::GreaterThanEqual}, {3, QsdConditionOperator::LessThan},
        {4, QsdConditionOperator::LessThanEqual},    {10, QsdConditionOperator::NotEqual},
    };
    for (const auto& [code, op] : known) {
        EXPECT_EQ(vosk_file_readers::condition_operator_from_code(code), op);
        EXPECT_EQ(vosk_file_readers::operator_code(op), code);
    }
    // 5 and 9 are reward codes. 0x100 has a low byte of 0, so a lookup that cut the code to one
    // byte would wrongly return Equals.
    for (const std::uint32_t code : {5u, 9u, 11u, 255u, 0x100u}) {
        EXPECT_FALSE(vosk_file_readers::condition_operator_from_code(code)) << code;
    }
    EXPECT_EQ(fmt::format("{}", QsdConditionOperator::GreaterThanEqual), "GreaterThanEqual");
}

TEST(QsdOperators, reward_codes_are_five_to_nine) {
    const std::vector<std::pair<std::uint8_t, QsdRewardOperator>> known = {
        {5, QsdRewardOperator::Set},  {6, QsdRewardOperator::Add}, {7, QsdRewardOperator::Subtract},
        {8, QsdRewardOperator::Zero}, {9, QsdRewardOperator::One},
    };
    for (const auto& [code, op] : known) {
        EXPECT_EQ(vosk_file_readers::reward_operator_from_code(code), op);
        EXPECT_EQ(vosk_file_readers::operator_code(op), code);
    }
    // 4 and 10 are the condition codes on either side of the range. 0x105 would pass as Set (5) if
    // only its low byte were looked at.
    for (const std::uint32_t code : {0u, 4u, 10u, 0x105u}) {
        EXPECT_FALSE(vosk_file_readers::reward_operator_from_code(code)) << code;
    }
    EXPECT_EQ(fmt::format("{}", QsdRewardOperator::Subtract), "Subtract");
}

} // namespace
