#pragma once

// The arithmetic every rule formula shares: saturating float-to-integer conversion, wrapping
// 32-bit sums and products, divisions that cannot trap, and the random draws.

#include <cstdint>
#include <functional>
#include <limits>

#include "vosk-core/src/numeric.hpp"

namespace vosk_game_zarn::rules {

[[nodiscard]] constexpr std::int32_t to_i32(float v) noexcept {
    return vosk_core::saturating_cast<std::int32_t>(v);
}
[[nodiscard]] constexpr std::uint32_t to_u32(float v) noexcept {
    return vosk_core::saturating_cast<std::uint32_t>(v);
}
[[nodiscard]] constexpr std::int64_t to_i64(float v) noexcept {
    return vosk_core::saturating_cast<std::int64_t>(v);
}
[[nodiscard]] constexpr std::uint64_t to_u64(double v) noexcept {
    return vosk_core::saturating_cast<std::uint64_t>(v);
}

[[nodiscard]] constexpr float f32(std::int32_t v) noexcept {
    return static_cast<float>(v);
}

[[nodiscard]] constexpr std::int32_t add(std::int32_t a, std::int32_t b) noexcept {
    return vosk_core::wrapping_add(a, b);
}
[[nodiscard]] constexpr std::int32_t sub(std::int32_t a, std::int32_t b) noexcept {
    return vosk_core::wrapping_sub(a, b);
}
[[nodiscard]] constexpr std::int32_t mul(std::int32_t a, std::int32_t b) noexcept {
    return vosk_core::wrapping_mul(a, b);
}
// Reinterprets an unsigned table value as the signed 32-bit number the formulas work in.
[[nodiscard]] constexpr std::int32_t as_i32(std::uint32_t v) noexcept {
    return static_cast<std::int32_t>(v);
}

// Truncating division; a zero divisor, or the one quotient that does not fit, gives 0.
[[nodiscard]] constexpr std::int32_t div_or_zero(std::int32_t a, std::int32_t b) noexcept {
    if (b == 0 || (a == std::numeric_limits<std::int32_t>::min() && b == -1)) {
        return 0;
    }
    return a / b;
}

// 1500 / (attack speed + 5), the base attack speed: the sum is an integer, the quotient single
// precision. A zero divisor gives 300 like a missing row.
[[nodiscard]] constexpr float base_attack_speed(std::int32_t attack_speed) noexcept {
    const std::int32_t divisor = add(attack_speed, 5);
    return divisor == 0 ? 300.0f : 1500.0f / f32(divisor);
}

// draw(lo, hi): a uniformly distributed integer from lo to hi inclusive.
using Draw = std::function<std::int32_t(std::int32_t lo, std::int32_t hi)>;

// Draws from the calling thread's own generator, seeded from the operating system.
[[nodiscard]] std::int32_t thread_draw(std::int32_t lo, std::int32_t hi);

} // namespace vosk_game_zarn::rules
