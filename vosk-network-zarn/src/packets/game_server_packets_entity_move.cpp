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
    if (packet.command != command_with_move_mode && packet.command != command_without_move_mode) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return read_fields<PacketServerMoveEntity>(packet);
}

Packet PacketServerMoveEntity::write() const {
    return write_record_as(move_mode ? command_with_move_mode : command_without_move_mode, *this);
}

PacketResult<void> PacketServerDamageEntity::DamageWord::read(vosk_network_common::PacketReader& reader,
                                                              PacketServerDamageEntity& r) const {
    VOSK_TRY(const auto word, read_damage_u16(reader));
    std::tie(r.damage, r.is_killed, r.is_immediate) = word;
    return {};
}

void PacketServerDamageEntity::DamageWord::write(vosk_network_common::PacketWriter& writer,
                                                 const PacketServerDamageEntity& r) const {
    write_damage_u16(writer, r.damage, r.is_killed, r.is_immediate);
}

} // namespace vosk_network_zarn
