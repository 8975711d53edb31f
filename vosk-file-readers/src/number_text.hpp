#pragma once

// The one rule by which numbers written as text in game files are read: an optional single sign,
// then ASCII digits only (leading zeros allowed), no blanks, and a value within the target type.
// Unsigned targets accept "+" but never "-" (not even "-0"). Nothing is trimmed, clamped or
// wrapped. Every table reader and database builder parses numbers through `parse_decimal`.

#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace vosk_file_readers {

// Which part of the rule a text broke. Callers that only need success test the result.
enum class NumberTextError : std::uint8_t {
    Empty,        // no characters at all
    InvalidDigit, // a sign alone, or a character other than one leading sign and ASCII digits
    TooLarge,     // above the target type's largest value
    TooSmall,     // below the target type's smallest value
};

template <class T>
concept NumberTextTarget = std::integral<T> && !std::same_as<T, bool>;

// Allocation-free and constexpr; safe from any thread. Always inlined: the table loaders parse
// hundreds of thousands of cells, and a returned `expected` read back whole after its pieces were
// stored costs a stall each.
template <NumberTextTarget T>
[[nodiscard, gnu::always_inline]] constexpr std::expected<T, NumberTextError>
parse_decimal(std::string_view text) noexcept {
    using U = std::make_unsigned_t<T>;
    if (text.empty()) {
        return std::unexpected(NumberTextError::Empty);
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) {
            return std::unexpected(NumberTextError::InvalidDigit);
        }
        if (negative && std::is_unsigned_v<T>) {
            return std::unexpected(NumberTextError::InvalidDigit);
        }
    }
    // The magnitude is accumulated unsigned against the bound of its sign: |min| = max + 1.
    const U limit = negative ? static_cast<U>(static_cast<U>(std::numeric_limits<T>::max()) + 1u)
                             : static_cast<U>(std::numeric_limits<T>::max());
    U magnitude = 0;
    if (text.size() <= static_cast<std::size_t>(std::numeric_limits<T>::digits10)) {
        // Too few digits to pass either bound, so nothing to check but the digits.
        for (const char c : text) {
            const auto digit = static_cast<unsigned char>(static_cast<unsigned char>(c) - '0');
            if (digit > 9u) {
                return std::unexpected(NumberTextError::InvalidDigit);
            }
            magnitude = static_cast<U>(magnitude * 10u + digit);
        }
        return negative ? static_cast<T>(static_cast<U>(U{0} - magnitude)) : static_cast<T>(magnitude);
    }
    bool overflow = false;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::unexpected(NumberTextError::InvalidDigit);
        }
        const auto digit = static_cast<U>(c - '0');
        if (magnitude > static_cast<U>((limit - digit) / 10u)) {
            overflow = true; // keep scanning: a later non-digit makes the text invalid instead
        } else {
            magnitude = static_cast<U>(magnitude * 10u + digit);
        }
    }
    if (overflow) {
        return std::unexpected(negative ? NumberTextError::TooSmall : NumberTextError::TooLarge);
    }
    if (!negative) {
        return static_cast<T>(magnitude);
    }
    // Two's-complement negation of the magnitude, done unsigned so that |min| does not overflow.
    return static_cast<T>(static_cast<U>(U{0} - magnitude));
}

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::NumberTextError> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::NumberTextError e, format_context& ctx) const {
        using E = vosk_file_readers::NumberTextError;
        std::string_view text = "too small";
        switch (e) {
        case E::Empty:
            text = "empty";
            break;
        case E::InvalidDigit:
            text = "invalid digit";
            break;
        case E::TooLarge:
            text = "too large";
            break;
        case E::TooSmall:
            break;
        }
        return fmt::formatter<std::string_view>::format(text, ctx);
    }
};
