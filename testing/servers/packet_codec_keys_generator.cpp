/*
 * Derives a complete set of codec keys from one 32-bit seed and prints such a set as the text of a
 * keys file. The values come from a single generator in statement order, so that order is part of
 * the result: a draw added or moved changes the ones after it. Server and client agree when the
 * server's keys and the client's file come from the same set.
 */
#include "testing/servers/packet_codec_keys_generator.hpp"

#include <algorithm>
#include <numeric>
#include <random>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vosk_testing_servers {
namespace {

// Filling with 0, 1, 2 and so on before shuffling makes the result a permutation, so no bit
// position is missing or used twice. How std::shuffle draws is left to the standard library, so
// one seed can give different layouts with different libraries.
vosk_network_zarn::HeadLayoutKeys shuffled_layout(std::mt19937& rng) {
    vosk_network_zarn::HeadLayoutKeys layout;
    std::iota(layout.bit_positions.begin(), layout.bit_positions.end(), std::uint8_t{0});
    std::shuffle(layout.bit_positions.begin(), layout.bit_positions.end(), rng);
    return layout;
}

// Widens each element first, so that bytes and enum values print as plain numbers: the elements 3
// and 0 become "[3, 0]".
template <class T, std::size_t N>
std::string numbers(const std::array<T, N>& values) {
    std::array<unsigned, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = static_cast<unsigned>(values[i]);
    }
    return fmt::format("[{}]", fmt::join(out, ", "));
}

} // namespace

vosk_network_zarn::PacketCodecKeys generate_packet_codec_keys(std::uint32_t seed) {
    using vosk_network_zarn::SeedType;
    std::mt19937 rng(seed);
    // The remainder keeps the cast within the values 0 to 3.
    auto seed_type = [&] { return static_cast<SeedType>(rng() % 4); };
    vosk_network_zarn::PacketCodecKeys keys;
    keys.login_seed = static_cast<std::uint32_t>(rng());
    for (auto& type : keys.login_row_seed_types) {
        type = seed_type();
    }
    keys.login_index_seed_type = seed_type();
    for (auto& type : keys.seed_type_mapping) {
        type = seed_type();
    }
    keys.client_head = shuffled_layout(rng);
    keys.server_head = shuffled_layout(rng);
    for (auto& row : keys.head_mask_rows) {
        row = static_cast<std::uint8_t>(rng() % 16);
    }
    keys.payload_row_offset = static_cast<std::uint8_t>(rng() % 16);
    // Ranges from 0 to 2047, unlike the row values above, which stay below 16.
    keys.payload_column_offset = static_cast<std::uint16_t>(rng() % 2048);
    return keys;
}

std::string packet_codec_keys_file(const vosk_network_zarn::PacketCodecKeys& keys) {
    // The seed is a quoted string of eight hex digits, so 0x1A is written as "0000001A"; the other
    // values are decimal.
    return fmt::format("[packet_codec]\n"
                       "login_seed = \"{:08X}\"\n"
                       "login_row_seed_types = {}\n"
                       "login_index_seed_type = {}\n"
                       "seed_type_mapping = {}\n"
                       "client_head_bits = {}\n"
                       "server_head_bits = {}\n"
                       "head_mask_rows = {}\n"
                       "payload_row_offset = {}\n"
                       "payload_column_offset = {}\n",
                       keys.login_seed, numbers(keys.login_row_seed_types),
                       static_cast<unsigned>(keys.login_index_seed_type), numbers(keys.seed_type_mapping),
                       numbers(keys.client_head.bit_positions), numbers(keys.server_head.bit_positions),
                       numbers(keys.head_mask_rows), static_cast<unsigned>(keys.payload_row_offset),
                       static_cast<unsigned>(keys.payload_column_offset));
}

} // namespace vosk_testing_servers
