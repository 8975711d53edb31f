/*
 * Expands the codec macros of the character records and hand-writes the logout wait, an optional
 * duration sent as 16-bit seconds.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_character.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

namespace game_server_packets {

VOSK_RECORD_CODEC(PacketConnectionReply)

} // namespace game_server_packets

VOSK_CHECKED_RECORD_CODEC(PacketServerLogoutResult)
VOSK_CHECKED_RECORD_CODEC(PacketServerJoinZone)
VOSK_RECORD_CODEC(PacketServerUpdateMoney)
VOSK_RECORD_CODEC(PacketServerRewardMoney)

PacketResult<void> PacketServerLogoutResult::WaitSeconds::read(vosk_network_common::PacketReader& reader,
                                                               std::optional<std::chrono::seconds>& wait) const {
    VOSK_TRY(const auto seconds, reader.read_u16());
    // Zero leaves `wait` untouched rather than clearing it, so the caller must pass in an empty
    // optional.
    if (seconds != 0) {
        wait = std::chrono::seconds(seconds);
    }
    return {};
}

bool PacketServerLogoutResult::WaitSeconds::write(vosk_network_common::PacketWriter& writer,
                                                  const std::optional<std::chrono::seconds>& wait) const {
    // An empty wait and a wait of zero seconds both send 0, so the latter reads back as empty.
    return wire::narrow<std::uint16_t>.write(writer, wait ? wait->count() : 0);
}

} // namespace vosk_network_zarn
