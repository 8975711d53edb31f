#include "vosk-network-zarn/src/packet_codec.hpp"

#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "testing/servers/packet_codec_keys_generator.hpp"

namespace {

using vosk_network_zarn::Head;
using vosk_network_zarn::PacketCodec;
using vosk_network_zarn::Random;
using vosk_network_zarn::ServerPacketCodec;
using Bytes = std::vector<std::uint8_t>;

// Keys differ on every run; the seed is printed so that a failure can be replayed.
vosk_network_zarn::PacketCodecKeys run_keys() {
    static const std::uint32_t seed = std::random_device{}();
    static const auto keys = [] {
        std::printf("packet codec keys seed: %u\n", seed);
        return vosk_testing_servers::generate_packet_codec_keys(seed);
    }();
    return keys;
}

Bytes client_frame(std::uint16_t command, const Bytes& payload) {
    Bytes frame(6 + payload.size());
    const auto size = static_cast<std::uint16_t>(frame.size());
    frame[0] = static_cast<std::uint8_t>(size);
    frame[1] = static_cast<std::uint8_t>(size >> 8);
    frame[2] = static_cast<std::uint8_t>(command);
    frame[3] = static_cast<std::uint8_t>(command >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + 6);
    return frame;
}

Bytes payload_bytes(std::size_t n, std::uint8_t start) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(start + i * 7);
    }
    return out;
}

TEST(PacketCodec, crc8_is_the_standard_maxim_checksum) {
    const std::string check = "123456789";
    EXPECT_EQ(vosk_network_zarn::crc8_maxim(0, Bytes(check.begin(), check.end())), 0xA1);
}

TEST(PacketCodec, generators_follow_their_runtime_formulas) {
    Random r = Random::with_state(1);
    EXPECT_EQ(r.next_vc(), 41u);
    EXPECT_EQ(r.next_vc(), 18467u);
    EXPECT_EQ(r.next_bc(), 134775814 / 65536);
    EXPECT_EQ(r.next_ac(), 1103527590u);
    Random n = Random::with_state(0x80000000u);
    EXPECT_EQ(n.next_my(), static_cast<std::int32_t>(0x80000000u * 1103515245u + 12345u) / 65536)
        << "signed division truncates toward zero";
    EXPECT_LT(n.next_my(), 32768);
}

TEST(PacketCodec, tables_are_deterministic_and_distinct_where_required) {
    const auto keys = run_keys();
    auto a = PacketCodec::init(keys, 0x12345678);
    auto b = PacketCodec::init(keys, 0x12345678);
    EXPECT_EQ(a->get_seed(), 0x12345678u);
    EXPECT_EQ(PacketCodec::default_codec(keys)->get_seed(), 0u);
    EXPECT_EQ(a->tables().seed_table, b->tables().seed_table);
    EXPECT_EQ(a->tables().seed_index, b->tables().seed_index);
    EXPECT_NE(PacketCodec::init(keys, 0x12345679)->tables().seed_table, a->tables().seed_table);

    const auto& row0 = a->tables().seed_table[0];
    EXPECT_EQ(std::set<std::uint32_t>(row0.begin(), row0.end()).size(), 2048u);
    const auto& index = a->tables().seed_index;
    EXPECT_EQ(std::set<std::uint16_t>(index.begin(), index.end()).size(), 512u);
    EXPECT_TRUE(std::all_of(index.begin(), index.end(), [](std::uint16_t v) { return v < 2048; }));
    // A later row never holds, in column j, a value that row 0 holds in an earlier column.
    for (std::size_t r = 1; r < 16; ++r) {
        for (std::size_t j = 0; j < 2048; j += 97) {
            auto first = std::find(row0.begin(), row0.end(), a->tables().seed_table[r][j]);
            EXPECT_TRUE(first == row0.end() || static_cast<std::size_t>(first - row0.begin()) >= j);
        }
    }
}

TEST(PacketCodec, client_frames_round_trip_through_the_server_half) {
    const auto keys = run_keys();
    auto client = PacketCodec::init(keys, 77);
    auto server = ServerPacketCodec::init(keys, 77);
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{2041}}) {
        const Bytes payload = payload_bytes(n, 3);
        Bytes frame = client_frame(0x7DD, payload);
        client->encrypt_packet(frame);
        EXPECT_EQ(frame.size(), n + 6);
        EXPECT_EQ(server->decrypt_packet_header(frame), n + 6);
        ASSERT_TRUE(server->decrypt_packet_body(frame)) << n;
        Bytes expected = client_frame(0x7DD, payload);
        expected[5] = frame[5]; // the checksum stays in byte 5
        EXPECT_EQ(frame, expected) << n;
    }
}

TEST(PacketCodec, server_frames_with_selectors_and_padding_round_trip_and_detect_flipped_bits) {
    const auto keys = run_keys();
    auto client = PacketCodec::default_codec(keys);
    auto server = ServerPacketCodec::default_codec(keys);
    const Bytes payload = payload_bytes(300, 11);
    for (std::uint16_t column : {std::uint16_t{0}, std::uint16_t{1900}, std::uint16_t{2047}}) {
        Bytes frame = client_frame(0x7FF, payload);
        frame.resize(frame.size() + 5, 0xCC); // padding
        server->encrypt_frame(frame, column, 9, 5);
        Bytes flipped = frame;
        flipped[6 + 150] ^= 0x10;

        EXPECT_EQ(client->decrypt_packet_header(frame), payload.size() + 6 + 5);
        ASSERT_TRUE(client->decrypt_packet_body(frame)) << column;
        EXPECT_EQ(frame[0] | frame[1] << 8, static_cast<int>(payload.size() + 6));
        EXPECT_EQ(frame[2] | frame[3] << 8, 0x7FF);
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 6));

        (void)client->decrypt_packet_header(flipped);
        EXPECT_FALSE(client->decrypt_packet_body(flipped)) << "one flipped payload bit fails the checksum";
    }
}

TEST(PacketCodec, a_pad_count_past_the_payload_fails_the_body) {
    const auto keys = run_keys();
    auto client = PacketCodec::default_codec(keys);
    Bytes frame(6);
    const Head head{6, 0x700, 0, 0, 7};
    const std::uint64_t bits = head.to_bits();
    for (int i = 0; i < 5; ++i) {
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    EXPECT_FALSE(client->decrypt_packet_body(frame));
}

TEST(PacketCodec, keys_are_validated) {
    auto keys = run_keys();
    EXPECT_TRUE(vosk_network_zarn::validate(keys));
    auto twice = keys;
    twice.client_head.bit_positions[0] = twice.client_head.bit_positions[1];
    EXPECT_EQ(vosk_network_zarn::validate(twice).error().message(), "client_head_bits is not a permutation of 0-39");
    auto row = keys;
    row.head_mask_rows[4] = 16;
    EXPECT_FALSE(vosk_network_zarn::validate(row));
    auto column = keys;
    column.payload_column_offset = 2048;
    EXPECT_FALSE(vosk_network_zarn::validate(column));
}

} // namespace
