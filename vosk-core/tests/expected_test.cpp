/*
 * Checks the macros that pass errors up from a function and the helpers that chain results. A
 * small parser with its own error type feeds both, so the tests also cover the conversion of that
 * type into the general Error.
 */
#include "vosk-core/src/expected.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_core::Error;
using vosk_core::Result;

struct Short {};

// Doubles its input and fails for negative numbers, which lets a test choose success or failure by
// sign.
std::expected<int, Short> parse(int x) {
    if (x < 0) {
        return std::unexpected(Short{});
    }
    return x * 2;
}

} // namespace

// Declared ahead of the functions below because turning a Short into an Error takes its message
// from here.
template <>
struct fmt::formatter<Short> : fmt::formatter<std::string_view> {
    auto format(const Short&, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("too short", ctx);
    }
};

namespace {

Result<int> sum_of_two(int a, int b) {
    // Declares x from the value, or leaves the function with the error. For inputs 1 and 2 the sum
    // is 2 + 4 = 6.
    VOSK_TRY(int x, parse(a));
    VOSK_TRY(const int y, parse(b));
    return x + y;
}

Result<void> check_both(int a, int b) {
    VOSK_CHECK(parse(a));
    VOSK_CHECK(parse(b));
    return {};
}

TEST(Expected, try_returns_the_first_error_converted_to_error) {
    EXPECT_EQ(sum_of_two(1, 2).value(), 6);
    auto failed = sum_of_two(1, -1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "too short");
    EXPECT_NE(failed.error().as<Short>(), nullptr);
    EXPECT_TRUE(check_both(1, 2));
    EXPECT_FALSE(check_both(-1, 2));
}

TEST(Expected, monadic_helpers) {
    // The second parse runs on the first one's value: 3 becomes 6, then 12.
    auto doubled = vosk_core::and_then(parse(3), [](int v) { return parse(v); });
    EXPECT_EQ(doubled.value(), 12);
    auto as_text = vosk_core::transform(parse(2), [](int v) { return std::to_string(v); });
    EXPECT_EQ(as_text.value(), "4");
    auto mapped = vosk_core::transform_error(parse(-1), [](Short) { return 7; });
    EXPECT_EQ(mapped.error(), 7);
    auto with = vosk_core::with_context(parse(-1), "Failed to parse");
    EXPECT_EQ(with.error().full_text(), "Failed to parse: too short");
    EXPECT_EQ(vosk_core::with_context(parse(5), "unused").value(), 10);
}

} // namespace
