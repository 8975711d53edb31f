#include "vosk-network-zarn/src/packets/game_server_packets_entity_move.hpp"

#include "vosk-core/src/numeric.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {

using namespace game_server_packets::detail;

namespace {

constexpr std::uint16_t emote_stop_flag = 0x8000;

// Wire codes of the toggle kinds: 1 Sit, 2 Walk, 3 Run, 4 Drive.
PacketResult<PacketServerMoveToggleType> decode_toggle(std::uint8_t code) {
    switch (code) {
    case 1:
        return PacketServerMoveToggleType::Sit;
    case 2:
        return PacketServerMoveToggleType::Walk;
    case 3:
        return PacketServerMoveToggleType::Run;
    case 4:
        return PacketServerMoveToggleType::Drive;
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}

std::uint8_t encode_toggle(PacketServerMoveToggleType type) {
    switch (type) {
    case PacketServerMoveToggleType::Sit:
        return 1;
    case PacketServerMoveToggleType::Walk:
        return 2;
    case PacketServerMoveToggleType::Run:
        return 3;
    case PacketServerMoveToggleType::Drive:
        break;
    }
    return 4;
}

} // namespace

PacketResult<PacketServerMoveEntity> PacketServerMoveEntity::read(const Packet& packet) {
    if (packet.command != command_with_move_mode && packet.command != command_without_move_mode) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    PacketReader reader(packet);
    PacketServerMoveEntity record;
    VOSK_TRY(record.entity_id, read_entity_id(reader));
    VOSK_TRY(record.target_entity_id, read_option_entity_id(reader));
    VOSK_TRY(record.distance, reader.read_u16());
    VOSK_TRY(record.x, reader.read_f32());
    VOSK_TRY(record.y, reader.read_f32());
    VOSK_TRY(record.z, reader.read_u16());
    if (packet.command == command_with_move_mode) {
        VOSK_TRY(record.move_mode, read_move_mode_u8(reader));
    }
    return record;
}
Packet PacketServerMoveEntity::write() const {
    PacketWriter writer(move_mode ? command_with_move_mode : command_without_move_mode);
    write_entity_id(writer, entity_id);
    write_option_entity_id(writer, target_entity_id);
    writer.write_u16(distance);
    writer.write_f32(x);
    writer.write_f32(y);
    writer.write_u16(z);
    if (move_mode) {
        write_move_mode_u8(writer, *move_mode);
    }
    return writer;
}

PacketResult<PacketServerStopMoveEntity> PacketServerStopMoveEntity::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    PacketServerStopMoveEntity record;
    VOSK_TRY(record.entity_id, read_entity_id(reader));
    VOSK_TRY(record.x, reader.read_f32());
    VOSK_TRY(record.y, reader.read_f32());
    VOSK_TRY(record.z, reader.read_u16());
    return record;
}
Packet PacketServerStopMoveEntity::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_f32(x);
    writer.write_f32(y);
    writer.write_u16(z);
    return writer;
}

PacketResult<PacketServerAdjustPosition> PacketServerAdjustPosition::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    PacketServerAdjustPosition record;
    VOSK_TRY(record.entity_id, read_entity_id(reader));
    VOSK_TRY(record.position.x, reader.read_f32());
    VOSK_TRY(record.position.y, reader.read_f32());
    VOSK_TRY(const auto z, reader.read_i16());
    record.position.z = static_cast<float>(z);
    return record;
}
Packet PacketServerAdjustPosition::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_f32(position.x);
    writer.write_f32(position.y);
    writer.write_i16(vosk_core::saturating_cast<std::int16_t>(position.z));
    return writer;
}

PacketResult<PacketServerTeleport> PacketServerTeleport::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto zone, reader.read_u16());
    const auto zone_id = vosk_data::ZoneId::make(zone);
    if (!zone_id) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    VOSK_TRY(const auto run_mode, reader.read_u8());
    VOSK_TRY(const auto ride_mode, reader.read_u8());
    return PacketServerTeleport{entity_id, *zone_id, x, y, run_mode, ride_mode};
}
Packet PacketServerTeleport::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(zone_id.get());
    writer.write_f32(x);
    writer.write_f32(y);
    writer.write_u8(run_mode);
    writer.write_u8(ride_mode);
    return writer;
}

PacketResult<PacketServerAttackEntity> PacketServerAttackEntity::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    PacketServerAttackEntity record;
    VOSK_TRY(record.entity_id, read_entity_id(reader));
    VOSK_TRY(record.target_entity_id, read_entity_id(reader));
    VOSK_TRY(record.distance, reader.read_u16());
    VOSK_TRY(record.x, reader.read_f32());
    VOSK_TRY(record.y, reader.read_f32());
    VOSK_TRY(record.z, reader.read_u16());
    return record;
}
Packet PacketServerAttackEntity::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_entity_id(writer, target_entity_id);
    writer.write_u16(distance);
    writer.write_f32(x);
    writer.write_f32(y);
    writer.write_u16(z);
    return writer;
}

PacketResult<PacketServerDamageEntity> PacketServerDamageEntity::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto attacker, read_entity_id(reader));
    VOSK_TRY(const auto defender, read_entity_id(reader));
    VOSK_TRY(const auto word, read_damage_u16(reader));
    const auto& [damage, is_killed, is_immediate] = word;
    return PacketServerDamageEntity{attacker, defender, damage, is_killed, is_immediate};
}
Packet PacketServerDamageEntity::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, attacker_entity_id);
    write_entity_id(writer, defender_entity_id);
    write_damage_u16(writer, damage, is_killed, is_immediate);
    return writer;
}

PacketResult<PacketServerMoveToggle> PacketServerMoveToggle::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    PacketServerMoveToggle record;
    VOSK_TRY(record.entity_id, read_entity_id(reader));
    VOSK_TRY(const auto code, reader.read_u8());
    VOSK_TRY(record.toggle_type, decode_toggle(code));
    if (reader.remaining() >= 2) {
        VOSK_TRY(const auto run_speed, reader.read_u16());
        record.run_speed = run_speed;
    }
    return record;
}
vosk_core::Result<Packet> PacketServerMoveToggle::write() const {
    std::optional<std::uint16_t> wire_speed;
    if (run_speed) {
        VOSK_TRY(wire_speed, narrow<std::uint16_t>(*run_speed, "PacketServerMoveToggle.run_speed"));
    }
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u8(encode_toggle(toggle_type));
    if (wire_speed) {
        writer.write_u16(*wire_speed);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerUseEmote> PacketServerUseEmote::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto motion_id, reader.read_u16());
    VOSK_TRY(const auto flags, reader.read_u16());
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    return PacketServerUseEmote{entity_id, vosk_data::MotionId(motion_id), (flags & emote_stop_flag) != 0};
}
Packet PacketServerUseEmote::write() const {
    PacketWriter writer(command);
    writer.write_u16(motion_id.get());
    writer.write_u16(is_stop ? emote_stop_flag : std::uint16_t{0});
    write_entity_id(writer, entity_id);
    return writer;
}

} // namespace vosk_network_zarn
