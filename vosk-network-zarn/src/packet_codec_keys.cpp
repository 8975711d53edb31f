/*
 * Checks user-supplied keys for values that the codec would otherwise use as table indexes or bit
 * positions, stopping at the first one out of range.
 */
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

#include <bitset>

namespace vosk_network_zarn {
namespace {

bool is_permutation(const HeadLayoutKeys& layout) {
    std::bitset<40> seen;
    for (std::uint8_t position : layout.bit_positions) {
        // The range test must come first, because `bitset::test` throws for a position of 40 or
        // more. Forty positions that are all below 40 and all different cover each one exactly
        // once, so no final count is needed.
        if (position >= 40 || seen.test(position)) {
            return false;
        }
        seen.set(position);
    }
    return true;
}

} // namespace

vosk_core::Result<void> validate(const PacketCodecKeys& keys) {
    if (!is_permutation(keys.client_head)) {
        return std::unexpected(vosk_core::Error("client_head_bits is not a permutation of 0-39"));
    }
    if (!is_permutation(keys.server_head)) {
        return std::unexpected(vosk_core::Error("server_head_bits is not a permutation of 0-39"));
    }
    for (std::uint8_t row : keys.head_mask_rows) {
        if (row >= 16) {
            return std::unexpected(vosk_core::Error("head_mask_rows holds a row above 15"));
        }
    }
    if (keys.payload_row_offset >= 16) {
        return std::unexpected(vosk_core::Error("payload_row_offset is above 15"));
    }
    if (keys.payload_column_offset >= 2048) {
        return std::unexpected(vosk_core::Error("payload_column_offset is above 2047"));
    }
    return {};
}

} // namespace vosk_network_zarn
