/*
 * Checks the numeric helpers at inputs where plain C++ arithmetic would be undefined: a float
 * outside the integer's range, signed overflow, and division by zero. The expected results settle
 * each case: conversions saturate, sums and products wrap, and a division without an answer gives
 * 0.
 */
#include "vosk-game-zarn/src/rule_numeric.hpp"

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

namespace rules = vosk_game_zarn::rules;

TEST(RuleNumeric, conversions_truncate_and_saturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(rules::to_i32(2.9f), 2);
    EXPECT_EQ(rules::to_i32(-2.9f), -2);
    EXPECT_EQ(rules::to_i32(nan), 0);
    EXPECT_EQ(rules::to_i32(3e9f), INT_MAX);
    EXPECT_EQ(rules::to_i32(-inf), INT_MIN);
    EXPECT_EQ(rules::to_u32(-1.5f), 0u);
    EXPECT_EQ(rules::to_u32(nan), 0u);
    EXPECT_EQ(rules::to_u32(5e9f), UINT_MAX);
    EXPECT_EQ(rules::to_i64(inf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rules::to_u64(-1.0), 0u);
    EXPECT_EQ(rules::to_u64(1e30), std::numeric_limits<std::uint64_t>::max());
}

TEST(RuleNumeric, sums_and_products_wrap) {
    EXPECT_EQ(rules::add(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(rules::sub(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(rules::mul(65536, 65536), 0);
    // The product 2^31 is one past INT_MAX and wraps back to INT_MIN.
    EXPECT_EQ(rules::mul(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(rules::as_i32(4294967295u), -1);
}

TEST(RuleNumeric, division_never_traps) {
    EXPECT_EQ(rules::div_or_zero(7, 2), 3);
    EXPECT_EQ(rules::div_or_zero(-7, 2), -3);
    EXPECT_EQ(rules::div_or_zero(7, 0), 0);
    // The quotient 2^31 does not fit, so the result is 0 as for a zero divisor, while dividing by
    // 1 stays exact.
    EXPECT_EQ(rules::div_or_zero(INT_MIN, -1), 0);
    EXPECT_EQ(rules::div_or_zero(INT_MIN, 1), INT_MIN);
}

TEST(RuleNumeric, base_attack_speed) {
    EXPECT_EQ(rules::base_attack_speed(7), 125.0f);          // 1500 / 12
    EXPECT_EQ(rules::base_attack_speed(8), 1500.0f / 13.0f); // single precision, not truncated
    EXPECT_EQ(rules::base_attack_speed(0), 300.0f);          // 1500 / 5
    EXPECT_EQ(rules::base_attack_speed(-5), 300.0f);         // zero divisor: as a missing row
    EXPECT_EQ(rules::base_attack_speed(-6), -1500.0f);
    // INT_MAX + 5 wraps to INT_MIN + 4 before the conversion to float, so the result is a tiny
    // negative number.
    EXPECT_EQ(rules::base_attack_speed(INT_MAX), 1500.0f / static_cast<float>(INT_MIN + 4)); // the sum wraps
}

TEST(RuleNumeric, thread_draw_stays_in_range) {
    // The drawn value is not fixed, so the loop samples the range; both bounds are allowed
    // results.
    for (int i = 0; i < 200; ++i) {
        const auto v = rules::thread_draw(1, 3);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(rules::thread_draw(5, 5), 5);
}

} // namespace
