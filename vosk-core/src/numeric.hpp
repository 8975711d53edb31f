#pragma once

// Float-to-integer conversion without undefined behaviour, and the wrapping arithmetic that some
// game rules ask for.

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace vosk_core {

// Converts a float to an integer type, truncating toward zero and clamping to the type's range;
// NaN gives 0.
template <std::integral I, std::floating_point F>
[[nodiscard]] constexpr I saturating_cast(F value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    // Compare in long double so that the integer limits are represented exactly.
    const long double v = static_cast<long double>(value);
    if (v <= static_cast<long double>(std::numeric_limits<I>::min())) {
        return std::numeric_limits<I>::min();
    }
    if (v >= static_cast<long double>(std::numeric_limits<I>::max())) {
        return std::numeric_limits<I>::max();
    }
    return static_cast<I>(value);
}

// Two's-complement wrapping arithmetic for signed and unsigned integers.
template <std::integral I>
[[nodiscard]] constexpr I wrapping_add(I a, I b) noexcept {
    using U = std::make_unsigned_t<I>;
    return static_cast<I>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}

template <std::integral I>
[[nodiscard]] constexpr I wrapping_sub(I a, I b) noexcept {
    using U = std::make_unsigned_t<I>;
    return static_cast<I>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}

template <std::integral I>
[[nodiscard]] constexpr I wrapping_mul(I a, I b) noexcept {
    using U = std::make_unsigned_t<I>;
    // Promote narrow types to unsigned int so that the product cannot overflow a signed int.
    using W = std::conditional_t<(sizeof(U) < sizeof(unsigned)), unsigned, U>;
    return static_cast<I>(static_cast<U>(static_cast<W>(static_cast<U>(a)) * static_cast<W>(static_cast<U>(b))));
}

template <std::integral I>
[[nodiscard]] constexpr I wrapping_neg(I a) noexcept {
    return wrapping_sub<I>(I{0}, a);
}

// Saturating addition and subtraction for counters that must not wrap.
template <std::integral I>
[[nodiscard]] constexpr I saturating_add(I a, I b) noexcept {
    I result{};
    if (__builtin_add_overflow(a, b, &result)) {
        return (std::is_signed_v<I> && b < 0) ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
    }
    return result;
}

template <std::integral I>
[[nodiscard]] constexpr I saturating_sub(I a, I b) noexcept {
    I result{};
    if (__builtin_sub_overflow(a, b, &result)) {
        return (std::is_signed_v<I> && b < 0) ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
    }
    return result;
}

} // namespace vosk_core
