#pragma once

// Texts in the game's files are mostly short ASCII; the readers test them eight bytes at a time in a
// word instead of byte by byte. These are the word tricks they share.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vosk_file_readers::byte_words {

inline constexpr std::uint64_t byte_ones = 0x0101'0101'0101'0101u;
inline constexpr std::uint64_t byte_highs = 0x8080'8080'8080'8080u;

// Eight bytes from `at` (little-endian, any alignment).
[[gnu::always_inline]] inline std::uint64_t load_word(const void* at) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

// Four bytes from `at`, in the low half of a word.
[[gnu::always_inline]] inline std::uint64_t load_half_word(const void* at) noexcept {
    std::uint32_t word = 0;
    std::memcpy(&word, at, 4);
    return word;
}

// The high bit of every byte of `word` that is NUL or not ASCII, and maybe of bytes above such a
// byte (a borrow only runs upwards): exact for the lowest such byte, so a test of the low bytes
// alone is exact.
[[gnu::always_inline]] inline std::uint64_t not_plain_bytes(std::uint64_t word) noexcept {
    return (word | ((word - byte_ones) & ~word)) & byte_highs;
}

// Whether `n` bytes are text as they stand: ASCII without NUL. Reads only those bytes.
[[nodiscard]] inline bool is_plain_text(const std::uint8_t* bytes, std::size_t n) noexcept {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (not_plain_bytes(load_word(bytes + i)) != 0) {
                return false;
            }
        }
        return not_plain_bytes(load_word(bytes + n - 8)) == 0; // the last eight, some tested already
    }
    if (n >= 4) {
        constexpr std::uint64_t low_highs = 0x8080'8080u;
        return (not_plain_bytes(load_half_word(bytes)) & low_highs) == 0 &&
               (not_plain_bytes(load_half_word(bytes + n - 4)) & low_highs) == 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == 0 || bytes[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace vosk_file_readers::byte_words
