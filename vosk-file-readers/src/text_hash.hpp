#pragma once

// A transparent hash for maps keyed by text (table rows, ids, archive paths), so that lookups by
// `std::string_view` find a `std::string` key without building one. Use with `std::equal_to<>`.
//
// The keys are short names looked up tens of thousands of times at start-up, so the hash is inlined
// and takes the text eight bytes at a time; it is not meant to resist chosen keys.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vosk_file_readers {

struct TextHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept { return hash(text); }
    [[nodiscard]] std::size_t operator()(const std::string& text) const noexcept { return hash(text); }

private:
    static std::uint64_t mix(std::uint64_t h) noexcept {
        h ^= h >> 32u;
        h *= 0xD6E8'FEB8'6659'FD93u;
        h ^= h >> 32u;
        return h;
    }

    static std::size_t hash(std::string_view text) noexcept {
        const char* at = text.data();
        std::size_t left = text.size();
        std::uint64_t h = 0x9E37'79B9'7F4A'7C15u ^ left;
        for (; left >= 8; at += 8, left -= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, 8);
            h = mix(h ^ word);
        }
        std::uint64_t tail = 0;
        for (std::size_t i = 0; i < left; ++i) {
            tail |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8u * i);
        }
        return static_cast<std::size_t>(mix(h ^ tail));
    }
};

} // namespace vosk_file_readers
