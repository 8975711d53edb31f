#pragma once

// A hash and an equality test for the short names the readers index (string-table keys, quest
// trigger names): most are under sixteen bytes and are hashed once when a file is read and again on
// every lookup, so short texts are taken in at most two overlapping loads instead of byte by byte.
// Not meant to resist chosen keys.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "vosk-file-readers/src/byte_words.hpp"

namespace vosk_file_readers::short_text {

[[gnu::always_inline]] inline std::uint64_t load_low_half(const char* at) noexcept {
    return byte_words::load_half_word(at);
}

[[gnu::always_inline]] inline std::size_t hash(std::string_view text) noexcept {
    const char* at = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = 0x9E37'79B9'7F4A'7C15u ^ (n * 0xD6E8'FEB8'6659'FD93u);
    std::uint64_t tail = 0;
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 8 < n; i += 8) {
            h = (h ^ byte_words::load_word(at + i)) * 0xD6E8'FEB8'6659'FD93u;
            h ^= h >> 32u;
        }
        tail = byte_words::load_word(at + n - 8);
    } else if (n >= 4) {
        tail = load_low_half(at) | (load_low_half(at + n - 4) << 32u);
    } else if (n > 0) {
        tail = std::uint64_t{static_cast<unsigned char>(at[0])} |
               std::uint64_t{static_cast<unsigned char>(at[n / 2])} << 8u |
               std::uint64_t{static_cast<unsigned char>(at[n - 1])} << 16u;
    }
    h = (h ^ tail) * 0xD6E8'FEB8'6659'FD93u;
    h ^= h >> 32u;
    h *= 0x9E37'79B9'7F4A'7C15u;
    return static_cast<std::size_t>(h ^ (h >> 29u));
}

// Whether two texts of `n` bytes are equal: short ones in at most two overlapping word compares
// instead of a call.
[[gnu::always_inline]] inline bool same(const char* a, const char* b, std::size_t n) noexcept {
    if (n > 16) {
        return std::memcmp(a, b, n) == 0;
    }
    if (n >= 8) {
        return byte_words::load_word(a) == byte_words::load_word(b) &&
               byte_words::load_word(a + n - 8) == byte_words::load_word(b + n - 8);
    }
    if (n >= 4) {
        return load_low_half(a) == load_low_half(b) && load_low_half(a + n - 4) == load_low_half(b + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// A used slot's tag: part of the hash that is never 0, so that 0 can mark a free slot, and that
// compared first leaves the text comparison to the probes that almost surely match.
[[gnu::always_inline]] inline std::uint32_t tag_of(std::size_t hash) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32u) | 1u;
}

// Room for `keys` keys at most half full, a power of two.
[[nodiscard]] inline std::size_t slot_count_for(std::size_t keys) noexcept {
    std::size_t slots = 16;
    while (slots < 2 * keys) {
        slots *= 2;
    }
    return slots;
}

} // namespace vosk_file_readers::short_text
