#pragma once

// The values that make the scrambler interoperate with a given set of servers. They are settings
// supplied by the user (the keys file), never constants of the program, and never logged.

#include <array>
#include <cstdint>

#include "vosk-core/src/expected.hpp"

namespace vosk_network_zarn {

// Selects one of the four generators of `Random`.
enum class SeedType : std::uint8_t {
    Vc = 0,
    Bc = 1,
    Ac = 2,
    My = 3,
};

// Where each of the 40 bits of the plain head goes in the scrambled head: `bit_positions[i]` is
// the wire position (0-39, bit 0 = least significant bit of byte 0) of plain bit i. Must be a
// permutation.
struct HeadLayoutKeys {
    std::array<std::uint8_t, 40> bit_positions{};
};

struct PacketCodecKeys {
    // The login connection's codec.
    std::uint32_t login_seed = 0;
    std::array<SeedType, 16> login_row_seed_types{};
    SeedType login_index_seed_type = SeedType::Vc;
    // `get_seed_type`: the two low bits of a generator output → seed type.
    std::array<SeedType, 4> seed_type_mapping{};
    // Heads written by the client and by the server.
    HeadLayoutKeys client_head;
    HeadLayoutKeys server_head;
    // The key-table row that masks each head byte (0-15).
    std::array<std::uint8_t, 5> head_mask_rows{};
    // Where the payload's key entries start relative to the head's selectors.
    std::uint8_t payload_row_offset = 0;     // 0-15
    std::uint16_t payload_column_offset = 0; // 0-2047
};

// Checks every range and that both head layouts are permutations; names the first bad key.
[[nodiscard]] vosk_core::Result<void> validate(const PacketCodecKeys& keys);

} // namespace vosk_network_zarn
