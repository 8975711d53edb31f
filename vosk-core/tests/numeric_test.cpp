/*
 * Checks number conversions and arithmetic at the edges of their types, where plain C++ would be
 * undefined or give a surprising result. The cases cover casts from floating point that clamp,
 * integer operations that wrap, and ones that stop at the limit.
 */
#include "vosk-core/src/numeric.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

using vosk_core::saturating_cast;

TEST(Numeric, saturating_cast_clamps_truncates_and_maps_nan_to_zero) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(saturating_cast<std::int32_t>(nan), 0);
    EXPECT_EQ(saturating_cast<std::int32_t>(inf), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturating_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::min());
    // 3,000,000,000 is above the 32-bit maximum of 2,147,483,647, so it clamps.
    EXPECT_EQ(saturating_cast<std::int32_t>(3e9f), std::numeric_limits<std::int32_t>::max());
    // The fraction is dropped towards zero, giving -2 and not -3.
    EXPECT_EQ(saturating_cast<std::int32_t>(-2.9f), -2);
    EXPECT_EQ(saturating_cast<std::uint16_t>(-1.0f), 0);
    EXPECT_EQ(saturating_cast<std::uint16_t>(65535.9f), 65535);
    EXPECT_EQ(saturating_cast<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
    // Above the signed 64-bit maximum but within the unsigned one, so the value must come through
    // exactly.
    EXPECT_EQ(saturating_cast<std::uint64_t>(1.5e19), 15000000000000000000ull);
}

TEST(Numeric, wrapping_arithmetic_wraps_in_twos_complement) {
    EXPECT_EQ(vosk_core::wrapping_add<std::uint32_t>(0xFFFFFFFFu, 2u), 1u);
    EXPECT_EQ(vosk_core::wrapping_add<std::int32_t>(std::numeric_limits<std::int32_t>::max(), 1),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(vosk_core::wrapping_sub<std::uint16_t>(0, 1), 0xFFFF);
    // The full product is 0xFFFE0001, whose low 16 bits are 1. It does not fit a 32-bit int, to
    // which plain 16-bit operands would be promoted.
    EXPECT_EQ(vosk_core::wrapping_mul<std::uint16_t>(0xFFFF, 0xFFFF), 1);
    EXPECT_EQ(vosk_core::wrapping_mul<std::int32_t>(0x10000, 0x10000), 0);
    // The minimum has no positive counterpart, so its negation wraps back to itself.
    EXPECT_EQ(vosk_core::wrapping_neg<std::int32_t>(std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(vosk_core::saturating_add<std::int32_t>(std::numeric_limits<std::int32_t>::max(), 5),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(vosk_core::saturating_sub<std::uint32_t>(1, 5), 0u);
}

} // namespace
