/*
 * Supplies the codecs of the movement, attack, damage and emote records. The move record has its
 * own read and write because it travels under two commands.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_move.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_RECORD_CODEC(PacketServerStopMoveEntity)
VOSK_RECORD_CODEC(PacketServerAdjustPosition)
VOSK_RECORD_CODEC(PacketServerTeleport)
VOSK_RECORD_CODEC(PacketServerAttackEntity)
VOSK_RECORD_CODEC(PacketServerDamageEntity)
VOSK_CHECKED_RECORD_CODEC(PacketServerMoveToggle)
VOSK_RECORD_CODEC(PacketServerUseEmote)

PacketResult<PacketServerMoveEntity> PacketServerMoveEntity::read(const Packet& packet) {
    // Both commands must pass here; the shared field list then looks at the command to decide
    // whether a mode byte follows.
    if (packet.command != command_with_move_mode && packet.command != command_without_move_mode) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return read_fields<PacketServerMoveEntity>(packet);
}

Packet PacketServerMoveEntity::write() const {
    // The command follows from move_mode, so the mode byte is sent exactly when there is a value
    // for it.
    return write_record_as(move_mode ? command_with_move_mode : command_without_move_mode, *this);
}

} // namespace vosk_network_zarn
