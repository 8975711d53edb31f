#pragma once

// The step every packet record's reader starts with. Stateless; safe from any thread.

#include <cstdint>
#include <expected>

#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

// A reader over the payload, or InvalidPacket when the packet carries another command.
[[nodiscard]] inline vosk_network_common::PacketResult<vosk_network_common::PacketReader>
reader_for(const vosk_network_common::Packet& packet, std::uint16_t command) {
    if (packet.command != command) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return vosk_network_common::PacketReader(packet);
}

} // namespace vosk_network_zarn
