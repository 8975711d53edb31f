#pragma once

// Steps shared by the game server packet records: the command check of the readers and the range
// check that keeps a writer from sending a number its wire field cannot carry. Stateless; safe from
// any thread.

#include <cstdint>
#include <string_view>
#include <utility>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"

namespace vosk_network_zarn::game_server_packets::detail {

using vosk_network_common::Packet;
using vosk_network_common::PacketError;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

using vosk_network_zarn::reader_for;

// `value` in the wire type, or an error naming `field` when it does not fit.
template <std::integral To, std::integral From>
[[nodiscard]] vosk_core::Result<To> narrow(From value, std::string_view field) {
    if (!std::in_range<To>(value)) {
        return std::unexpected(out_of_bounds(field));
    }
    return static_cast<To>(value);
}

} // namespace vosk_network_zarn::game_server_packets::detail
