#pragma once

// The constants that the keyed archive layouts need and that must match the archives being read.
// They are settings, filled by whoever loads the user's keys file; the program ships no values.
// Never log or print them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vosk_file_readers {

// The entry-table scrambler and count mask of the hashed indexes (the same for keld and brask).
struct HashedIndexKeys {
    std::uint32_t count_mask = 0;
    // a1, a2, a3 of the key schedule.
    std::array<std::uint32_t, 3> addends{};
    // m1, m2, m3 of the key schedule and m4, which picks the state byte to change. None may be 0.
    std::array<std::uint32_t, 4> moduli{1, 1, 1, 1};
    // Which block-key byte (0 = least significant) each byte of a group of four is XORed with.
    std::array<std::uint8_t, 4> key_order{0, 1, 2, 3};
};

// The file kinds that keld archives store encrypted, by extension. LIT and QSD are only
// encrypted; the others are also zlib-compressed.
inline constexpr std::array<std::string_view, 11> keld_extensions = {"CHR", "CON", "HIM", "IFO", "LIT", "LTB",
                                                                     "QSD", "STB", "XML", "ZON", "ZSC"};

[[nodiscard]] constexpr bool keld_kind_is_inflated(std::size_t kind) noexcept {
    return keld_extensions[kind] != "LIT" && keld_extensions[kind] != "QSD";
}

// AES-128 key and initial counter (big-endian 128-bit number) of one keld file kind.
struct KeldFileKey {
    std::array<std::uint8_t, 16> key{};
    std::array<std::uint8_t, 16> counter{};
};

struct KeldKeys {
    HashedIndexKeys index;
    // One per entry of `keld_extensions`, in that order.
    std::array<KeldFileKey, keld_extensions.size()> files{};
};

struct BraskKeys {
    HashedIndexKeys index;
};

// The field masks of the masked index.
struct OmbrixKeys {
    std::uint8_t count_key = 0;
    std::uint8_t offset_key = 0;
    std::uint8_t size_key = 0;
    std::uint8_t hash_key = 0;
    std::uint8_t multiplier = 0;
    // The first four serve 32-bit fields, all eight 64-bit ones.
    std::array<std::uint8_t, 8> addends{};
};

} // namespace vosk_file_readers
