/*
 * Checks `aes128_ctr` against known bytes and at the counter's upper limit. `hex` turns text into
 * bytes and `hex_array` copies them into the fixed-size key and counter that both tests pass in.
 */
#include "vosk-file-readers/src/aes_ctr.hpp"

#include <gtest/gtest.h>

namespace {

// Two digits make one byte, so "2b7e" gives 0x2B, 0x7E; an odd last digit is ignored.
std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// The text may give at most `N` bytes; with fewer, the rest of the array stays zero.
template <std::size_t N>
std::array<std::uint8_t, N> hex_array(std::string_view text) {
    std::array<std::uint8_t, N> out{};
    const auto bytes = hex(text);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// The published CTR-AES128 example (NIST SP 800-38A, F.5.1), cut short of its last block to show
// that a partial block uses only the keystream it needs.
TEST(Aes128Ctr, matches_the_published_vector) {
    const auto key = hex_array<16>("2b7e151628aed2a6abf7158809cf4f3c");
    const auto counter = hex_array<16>("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    // 63 bytes: three whole blocks and 15 bytes of the fourth.
    const auto plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                           "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c37");
    const auto cipher = hex("874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
                            "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009c");
    EXPECT_EQ(vosk_file_readers::aes128_ctr(plain, key, counter), cipher);
    // CTR XORs data with a keystream, so the same call also decrypts.
    EXPECT_EQ(vosk_file_readers::aes128_ctr(cipher, key, counter), plain);
}

TEST(Aes128Ctr, the_counter_wraps_as_one_128_bit_number) {
    const auto key = hex_array<16>("000102030405060708090a0b0c0d0e0f");
    std::array<std::uint8_t, 16> all_ones{};
    all_ones.fill(0xFF);
    const std::vector<std::uint8_t> zeros(32, 0);
    // Zero input returns the bare keystream. Block 0 uses counter 2^128 - 1 and block 1 must use
    // 0, so bytes 16 to 31 equal the first block from a zero counter.
    const auto from_max = vosk_file_readers::aes128_ctr(zeros, key, all_ones);
    const auto from_zero = vosk_file_readers::aes128_ctr(std::vector<std::uint8_t>(16, 0), key, {});
    ASSERT_TRUE(from_max && from_zero);
    EXPECT_EQ(std::vector<std::uint8_t>(from_max->begin() + 16, from_max->end()), *from_zero);
}

} // namespace
