#pragma once

// The edition's packet scrambler: a key table filled by four linear congruential generators from a
// seed, a five-byte head whose bits are rearranged and masked, payload masking by position, and a
// CRC-8/MAXIM over the plain head and payload. Immutable after construction; one codec per
// connection (its tables take 212 KiB, so it lives in its own allocation). The head layouts must
// be permutations (`validate`): heads are rearranged through per-byte tables that rely on it.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "vosk-network-common/src/packet_codec.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_network_zarn {

// The four generators; each draw advances only its own state.
struct Random {
    std::uint32_t vc = 0, bc = 0, ac = 0, my = 0;

    static Random with_state(std::uint32_t s) { return Random{s, s, s, s}; }
    std::uint32_t next_vc();
    std::int32_t next_bc();
    std::uint32_t next_ac();
    std::int32_t next_my();
    // The 32-bit pattern of the selected generator's next output.
    std::uint32_t next(SeedType type);
};

// The plain 40-bit head.
struct Head {
    std::uint16_t add_buffer_len = 0;  // 11 bits: head + payload + padding
    std::uint16_t command = 0;         // 11 bits
    std::uint16_t column_selector = 0; // 11 bits
    std::uint8_t row_selector = 0;     // 4 bits
    std::uint8_t pad_count = 0;        // 3 bits

    [[nodiscard]] std::uint64_t to_bits() const noexcept;
    static Head from_bits(std::uint64_t bits) noexcept;
};

// The standard CRC-8/MAXIM (reflected 0x31, initial 0, no final XOR).
[[nodiscard]] std::uint8_t crc8_maxim(std::uint8_t crc, std::span<const std::uint8_t> bytes) noexcept;

struct KeyTables {
    std::array<std::array<std::uint32_t, 2048>, 16> seed_table{};
    std::array<std::uint16_t, 512> seed_index{};
};

// Fills the tables from `random` with the given row seed types and index seed type.
void build_tables(KeyTables& tables, Random& random, const std::array<SeedType, 16>& row_types, SeedType index_type);

// A head layout's rearrangement, a byte at a time: `bits[b][v]` holds, in the target's
// positions, the bits that byte b of value v carries. One per direction of a layout.
struct HeadBitTable {
    std::array<std::array<std::uint64_t, 256>, 5> bits{};

    [[nodiscard]] std::uint64_t apply(std::uint64_t head) const noexcept {
        std::uint64_t out = 0;
        for (unsigned b = 0; b < 5; ++b) {
            out |= bits[b][(head >> (8 * b)) & 0xFFu];
        }
        return out;
    }
};

// The two head layouts: heads written by the server and heads written by the client.
struct HeadCryptedServer {
    static const HeadLayoutKeys& layout(const PacketCodecKeys& keys) { return keys.server_head; }
};
struct HeadCryptedClient {
    static const HeadLayoutKeys& layout(const PacketCodecKeys& keys) { return keys.client_head; }
};

// Decodes heads of layout `Decode` and encodes heads of layout `Encode`. The client's codec is
// `PacketCodec`; `ServerPacketCodec` is the server's half, used by tests and fake servers.
template <class Decode, class Encode>
class BasicPacketCodec final : public vosk_network_common::PacketCodec {
public:
    // The login codec, built from the login seed and seed types; its seed reads as 0.
    static std::unique_ptr<BasicPacketCodec> default_codec(const PacketCodecKeys& keys);
    // The codec of a world or game connection.
    static std::unique_ptr<BasicPacketCodec> init(const PacketCodecKeys& keys, std::uint32_t seed);

    [[nodiscard]] std::uint32_t get_seed() const override { return seed_; }
    [[nodiscard]] std::size_t decrypt_packet_header(std::span<std::uint8_t> buffer) const override;
    [[nodiscard]] bool decrypt_packet_body(std::span<std::uint8_t> buffer) const override;
    void encrypt_packet(std::span<std::uint8_t> buffer) const override;

    // Scrambles a frame of L = size + pad_count bytes (u16 size, u16 command, u16 0, payload,
    // padding) with the given selectors. `encrypt_packet` is this with zero selectors and no
    // padding, as the client always sends.
    void encrypt_frame(std::span<std::uint8_t> frame, std::uint16_t column_selector, std::uint8_t row_selector,
                       std::uint8_t pad_count) const;

    [[nodiscard]] const KeyTables& tables() const noexcept { return tables_; }

private:
    BasicPacketCodec(const PacketCodecKeys& keys, std::uint32_t seed) : keys_(keys), seed_(seed) {}

    // The tables below follow from the keys and the key tables; computed once, after those.
    void build_derived_tables();
    // XORs the payload bytes [6, size) of `frame` with their key stream.
    void mask_payload(std::span<std::uint8_t> frame, std::size_t size, const Head& head) const noexcept;

    PacketCodecKeys keys_;
    std::uint32_t seed_;
    KeyTables tables_;
    // Wire head → plain head for heads read, plain → wire for heads written.
    HeadBitTable decode_bits_;
    HeadBitTable encode_bits_;
    // By column selector: the head mask, unmasked bits cleared, in plain positions of the read
    // layout (the rearrangement is a permutation, so masking commutes with it) and in wire
    // positions of the written one.
    std::array<std::uint64_t, 2048> decode_masks_{};
    std::array<std::uint64_t, 2048> encode_masks_{};
    // The key table's low bytes, which mask the payload, so that eight are applied at a time.
    std::array<std::array<std::uint8_t, 2048>, 16> payload_keys_{};
};

using PacketCodec = BasicPacketCodec<HeadCryptedServer, HeadCryptedClient>;
using ServerPacketCodec = BasicPacketCodec<HeadCryptedClient, HeadCryptedServer>;

} // namespace vosk_network_zarn
