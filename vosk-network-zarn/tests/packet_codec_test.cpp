/*
 * Tests the frame codec from its parts up to whole frames: the checksum, the random generators,
 * the key tables, then encoding and decoding between a client half and a server half built from
 * the same keys and seed. A decoding test builds a plain frame, scrambles it in place with one
 * half, then decodes the header and the body, in that order, with the other. Round trips alone
 * would miss a mistake made alike by both halves, so an independent bit-by-bit model also computes
 * the expected wire bytes.
 */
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
    // Both statics are initialised once, on the first call, so the tests of one run share the same
    // keys and the seed is printed once. `seed` has to come first because the initialiser of
    // `keys` reads it.
    static const std::uint32_t seed = std::random_device{}();
    static const auto keys = [] {
        std::printf("packet codec keys seed: %u\n", seed);
        return vosk_testing_servers::generate_packet_codec_keys(seed);
    }();
    return keys;
}

// Builds a plain frame: total size in bytes 0-1 and command in bytes 2-3, both low byte first, two
// zero bytes, then the payload. A 100-byte payload gives size 106, so the frame starts 6A 00.
// Padding that a test appends later is not counted in this size.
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

// A repeatable pattern that wraps at 256; start 3 gives 3, 10, 17. As 7 is odd, any 256 bytes in a
// row all differ, so a shifted or swapped byte shows up.
Bytes payload_bytes(std::size_t n, std::uint8_t start) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(start + i * 7);
    }
    return out;
}

// A frame scrambled bit by bit as the keys describe it, without the codec's tables: plain head bit
// i goes to wire bit `bit_positions[i]`, flipped there by the key-table byte of its head byte's mask
// row unless it belongs to the column selector; payload byte p is masked with the key of column
// t = column + offset + p - 6 (rows counted on past column 2047); byte 5 is the checksum.
Bytes reference_scramble(const vosk_network_zarn::PacketCodecKeys& keys, const vosk_network_zarn::KeyTables& tables,
                         const vosk_network_zarn::HeadLayoutKeys& layout, Bytes frame, std::uint16_t column,
                         std::uint8_t row, std::uint8_t pad_count) {
    const std::size_t size = frame[0] | frame[1] << 8;
    // The head carries the size with padding, while `size` itself stops at the payload. With 40
    // payload bytes and 7 of padding, `size` is 46 and the head says 53. The padding is neither
    // summed nor masked below.
    const Head head{static_cast<std::uint16_t>(size + pad_count), static_cast<std::uint16_t>(frame[2] | frame[3] << 8),
                    column, row, pad_count};
    const std::uint64_t plain = head.to_bits();
    Bytes plain_head(5);
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        plain_head[k] = static_cast<std::uint8_t>(plain >> (8 * k));
        mask |= std::uint64_t{static_cast<std::uint8_t>(tables.seed_table[keys.head_mask_rows[k]][column])} << (8 * k);
    }
    // The checksum runs over the plain head and then the plain payload, so it must be taken before
    // the loop below masks the payload in place.
    std::uint8_t crc = vosk_network_zarn::crc8_maxim(0, plain_head);
    crc = vosk_network_zarn::crc8_maxim(crc, std::span(frame).subspan(6, size - 6));
    std::uint64_t wire = 0;
    for (unsigned i = 0; i < 40; ++i) {
        const unsigned at = layout.bit_positions[i];
        std::uint64_t bit = (plain >> i) & 1u;
        // Bits 22 to 32 hold the 11-bit column. They travel unmasked because the receiver needs
        // the column to look up the mask for the other bits.
        if (i < 22 || i > 32) {
            bit ^= (mask >> at) & 1u;
        }
        wire |= bit << at;
    }
    for (std::size_t p = 6; p < size; ++p) {
        // With column 2047, offset 0 and a row sum of 15, payload byte 7 gives t = 2048, which
        // selects row (15 + 1) % 16 = 0, column 0.
        const std::size_t t = column + keys.payload_column_offset + (p - 6);
        frame[p] ^=
            static_cast<std::uint8_t>(tables.seed_table[(row + keys.payload_row_offset + t / 2048) % 16][t % 2048]);
    }
    for (std::size_t k = 0; k < 5; ++k) {
        frame[k] = static_cast<std::uint8_t>(wire >> (8 * k));
    }
    frame[5] = crc;
    return frame;
}

TEST(PacketCodec, crc8_is_the_standard_maxim_checksum) {
    const std::string check = "123456789";
    // 0xA1 is the published check value of this CRC for the text "123456789".
    EXPECT_EQ(vosk_network_zarn::crc8_maxim(0, Bytes(check.begin(), check.end())), 0xA1);
    // Bit by bit, from any running state, at every length around the eight-byte steps.
    const auto bitwise = [](std::uint8_t crc, const Bytes& bytes) {
        for (std::uint8_t b : bytes) {
            // Low bit first, so the polynomial 0x31 appears in its reflected form, 0x8C.
            crc ^= b;
            for (int bit = 0; bit < 8; ++bit) {
                crc = static_cast<std::uint8_t>((crc & 1u) ? (crc >> 1) ^ 0x8Cu : crc >> 1);
            }
        }
        return crc;
    };
    for (std::size_t n = 0; n <= 33; ++n) {
        const Bytes bytes = payload_bytes(n, static_cast<std::uint8_t>(n * 31));
        // Starts other than 0 matter because a checksum is continued from the head into the
        // payload.
        for (std::uint8_t start : {std::uint8_t{0}, std::uint8_t{0x5A}, std::uint8_t{0xFF}}) {
            EXPECT_EQ(vosk_network_zarn::crc8_maxim(start, bytes), bitwise(start, bytes)) << n;
        }
    }
}

TEST(PacketCodec, generators_follow_their_runtime_formulas) {
    Random r = Random::with_state(1);
    EXPECT_EQ(r.next_vc(), 41u);
    EXPECT_EQ(r.next_vc(), 18467u);
    EXPECT_EQ(r.next_bc(), 134775814 / 65536);
    // This is 1 * 1103515245 + 12345. It still starts from 1 after the calls above, so the
    // generators keep separate states.
    EXPECT_EQ(r.next_ac(), 1103527590u);
    Random n = Random::with_state(0x80000000u);
    // The state becomes 0x80003039, or -2147471303 as a signed number. Dividing by 65536 gives
    // -32767, where an arithmetic shift would give -32768.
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
    // The set drops duplicates, so a size of 2048 shows that no value in the row repeats.
    EXPECT_EQ(std::set<std::uint32_t>(row0.begin(), row0.end()).size(), 2048u);
    const auto& index = a->tables().seed_index;
    EXPECT_EQ(std::set<std::uint16_t>(index.begin(), index.end()).size(), 512u);
    EXPECT_TRUE(std::all_of(index.begin(), index.end(), [](std::uint16_t v) { return v < 2048; }));
    // A later row never holds, in column j, a value that row 0 holds in an earlier column.
    for (std::size_t r = 1; r < 16; ++r) {
        // The step of 97 samples 22 columns of each row, from 0 to 2037.
        for (std::size_t j = 0; j < 2048; j += 97) {
            // `find` returns the first match in row 0. For j = 97, a match at column 200 passes
            // and one at column 50 fails.
            auto first = std::find(row0.begin(), row0.end(), a->tables().seed_table[r][j]);
            EXPECT_TRUE(first == row0.end() || static_cast<std::size_t>(first - row0.begin()) >= j);
        }
    }
}

TEST(PacketCodec, client_frames_round_trip_through_the_server_half) {
    const auto keys = run_keys();
    auto client = PacketCodec::init(keys, 77);
    auto server = ServerPacketCodec::init(keys, 77);
    // The sizes run from an empty payload to 2041 bytes, which makes a 2047-byte frame, the
    // largest size that 11 bits can hold.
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
    // From column 1900, 300 payload bytes run past column 2047 whatever the key offset is, so the
    // step into the next row is exercised.
    for (std::uint16_t column : {std::uint16_t{0}, std::uint16_t{1900}, std::uint16_t{2047}}) {
        Bytes frame = client_frame(0x7FF, payload);
        frame.resize(frame.size() + 5, 0xCC); // padding
        server->encrypt_frame(frame, column, 9, 5);
        // Copied after scrambling and before decoding, because decoding rewrites `frame` in place.
        // The head stays intact, so only the payload differs.
        Bytes flipped = frame;
        flipped[6 + 150] ^= 0x10;

        // The header call returns the whole length on the wire, 300 + 6 + 5 = 311. After the body
        // call the size field holds 306, without padding.
        EXPECT_EQ(client->decrypt_packet_header(frame), payload.size() + 6 + 5);
        ASSERT_TRUE(client->decrypt_packet_body(frame)) << column;
        EXPECT_EQ(frame[0] | frame[1] << 8, static_cast<int>(payload.size() + 6));
        EXPECT_EQ(frame[2] | frame[3] << 8, 0x7FF);
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 6));

        (void)client->decrypt_packet_header(flipped);
        EXPECT_FALSE(client->decrypt_packet_body(flipped)) << "one flipped payload bit fails the checksum";
    }
}

TEST(PacketCodec, frames_are_scrambled_exactly_as_the_keys_describe) {
    const auto keys = run_keys();
    auto client = PacketCodec::init(keys, 0xC0FFEE);
    auto server = ServerPacketCodec::init(keys, 0xC0FFEE);
    struct Case {
        std::uint16_t column;
        std::uint8_t row;
        std::uint8_t pad_count;
        std::size_t payload;
    };
    // Columns at both ends (the key stream runs on into the next rows), every row and pad bit.
    for (const Case c :
         {Case{0, 0, 0, 0}, Case{2047, 15, 7, 40}, Case{1, 8, 3, 2038}, Case{1234, 5, 1, 9}, Case{2046, 0, 0, 2041}}) {
        Bytes frame = client_frame(0x7A3, payload_bytes(c.payload, 5));
        frame.resize(frame.size() + c.pad_count, 0xAB);
        const Bytes plain = frame;
        server->encrypt_frame(frame, c.column, c.row, c.pad_count);
        EXPECT_EQ(frame,
                  reference_scramble(keys, server->tables(), keys.server_head, plain, c.column, c.row, c.pad_count))
            << c.column;
        EXPECT_EQ(client->decrypt_packet_header(frame), plain.size());
        ASSERT_TRUE(client->decrypt_packet_body(frame)) << c.column;
        EXPECT_TRUE(std::equal(plain.begin() + 6, plain.end() - c.pad_count, frame.begin() + 6)) << c.column;
    }
    // A client frame takes no selectors: it must match the model with column 0, row 0 and no
    // padding, using the client's own head layout.
    Bytes request = client_frame(0x700, payload_bytes(33, 1));
    const Bytes plain_request = request;
    client->encrypt_packet(request);
    EXPECT_EQ(request, reference_scramble(keys, client->tables(), keys.client_head, plain_request, 0, 0, 0));
}

TEST(PacketCodec, a_pad_count_past_the_payload_fails_the_body) {
    const auto keys = run_keys();
    auto client = PacketCodec::default_codec(keys);
    Bytes frame(6);
    // A size of 6 leaves no payload, so 7 padding bytes cannot fit. The head is stored unscrambled
    // because the body step works on an already decoded head.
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
    // Repeating one position also leaves another unused, so the list is no longer a permutation.
    // Each case changes one field of a fresh copy of valid keys, which ties the refusal to that
    // field.
    twice.client_head.bit_positions[0] = twice.client_head.bit_positions[1];
    EXPECT_EQ(vosk_network_zarn::validate(twice).error().message(), "client_head_bits is not a permutation of 0-39");
    auto row = keys;
    // Rows run from 0 to 15 and columns from 0 to 2047, so 16 here and 2048 below are the first
    // values out of range.
    row.head_mask_rows[4] = 16;
    EXPECT_FALSE(vosk_network_zarn::validate(row));
    auto column = keys;
    column.payload_column_offset = 2048;
    EXPECT_FALSE(vosk_network_zarn::validate(column));
}

} // namespace
