/*
 * Pins down which texts parse_decimal turns into an integer and which error it gives for the rest.
 * A table covers the signed 32-bit rules, and a second test covers unsigned types, other widths
 * and use at compile time.
 */
#include "vosk-file-readers/src/number_text.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_file_readers::NumberTextError;
using vosk_file_readers::parse_decimal;

// The expected side holds either a value or an error, so one comparison checks both kinds of case.
struct NumberTextCase {
    std::string_view text;
    std::expected<std::int32_t, NumberTextError> expected;
};

TEST(NumberText, i32_accepts_one_sign_and_ascii_digits_within_range) {
    using E = NumberTextError;
    // Bad characters outrank range: "99999999999x" is InvalidDigit although its digits alone are
    // too large. A lone sign is InvalidDigit, and only the empty text is Empty. The lower limit
    // reaches one further than the upper one, so -2147483648 parses while 2147483648 is TooLarge.
    const NumberTextCase cases[] = {
        {"12", 12},
        {"+7", 7},
        {"-15", -15},
        {"0012", 12},
        {"-0", 0},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"+0002147483647", 2147483647},
        {"2147483648", std::unexpected(E::TooLarge)},
        {"-2147483649", std::unexpected(E::TooSmall)},
        {"99999999999999999999999", std::unexpected(E::TooLarge)},
        {"", std::unexpected(E::Empty)},
        {"+", std::unexpected(E::InvalidDigit)},
        {"-", std::unexpected(E::InvalidDigit)},
        {"+-1", std::unexpected(E::InvalidDigit)},
        {"--1", std::unexpected(E::InvalidDigit)},
        {" 12", std::unexpected(E::InvalidDigit)},
        {"12 ", std::unexpected(E::InvalidDigit)},
        {"1.5", std::unexpected(E::InvalidDigit)},
        {"12a", std::unexpected(E::InvalidDigit)},
        {"0x10", std::unexpected(E::InvalidDigit)},
        {"\xEF\xBC\x91", std::unexpected(E::InvalidDigit)}, // a full-width digit
        {"99999999999x", std::unexpected(E::InvalidDigit)},
    };
    for (const NumberTextCase& c : cases) {
        EXPECT_EQ(parse_decimal<std::int32_t>(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(NumberText, unsigned_targets_refuse_a_minus_sign_and_use_their_own_width) {
    EXPECT_EQ(parse_decimal<std::uint16_t>("+65535"), 65535);
    EXPECT_EQ(parse_decimal<std::uint16_t>("65536"), std::unexpected(NumberTextError::TooLarge));
    // For unsigned types the minus sign itself is the invalid character, so even -0 fails, though
    // its value would fit.
    EXPECT_EQ(parse_decimal<std::uint16_t>("-0"), std::unexpected(NumberTextError::InvalidDigit));
    EXPECT_EQ(parse_decimal<std::uint16_t>("-1"), std::unexpected(NumberTextError::InvalidDigit));
    EXPECT_EQ(parse_decimal<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(parse_decimal<std::uint64_t>("18446744073709551616"), std::unexpected(NumberTextError::TooLarge));
    EXPECT_EQ(parse_decimal<std::int8_t>("-128"), -128);
    EXPECT_EQ(parse_decimal<std::int8_t>("128"), std::unexpected(NumberTextError::TooLarge));
    EXPECT_EQ(parse_decimal<std::int64_t>("-9223372036854775808"), INT64_MIN);
    // Checked by the compiler, so the build breaks if parse_decimal stops being constexpr.
    static_assert(parse_decimal<std::int32_t>("-42").value() == -42, "usable in constant expressions");
}

} // namespace
