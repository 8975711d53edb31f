#include "vosk-network-zarn/src/packets/game_server_packets_entity_stats.hpp"

#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {

using namespace game_server_packets::detail;

namespace {

constexpr std::uint8_t basic_stat_type_count = 6;

} // namespace

PacketResult<PacketServerChangeNpcId> PacketServerChangeNpcId::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto npc, reader.read_u16());
    const auto npc_id = vosk_data::NpcId::make(npc);
    if (!npc_id) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerChangeNpcId{entity_id, *npc_id};
}
Packet PacketServerChangeNpcId::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(npc_id.get());
    return writer;
}

PacketResult<PacketServerUpdateSpeed> PacketServerUpdateSpeed::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto run_speed, reader.read_u16());
    VOSK_TRY(const auto passive_attack_speed, reader.read_u16());
    VOSK_TRY(const auto ignored, reader.read_u8());
    (void)ignored;
    return PacketServerUpdateSpeed{entity_id, run_speed, passive_attack_speed};
}
vosk_core::Result<Packet> PacketServerUpdateSpeed::write() const {
    VOSK_TRY(const auto wire_run_speed, narrow<std::uint16_t>(run_speed, "PacketServerUpdateSpeed.run_speed"));
    VOSK_TRY(const auto wire_passive_speed,
             narrow<std::uint16_t>(passive_attack_speed, "PacketServerUpdateSpeed.passive_attack_speed"));
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(wire_run_speed);
    writer.write_u16(wire_passive_speed);
    writer.write_u8(0);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateLevel> PacketServerUpdateLevel::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    if (reader.remaining() < 2) {
        return PacketServerUpdateLevel{entity_id, std::nullopt};
    }
    VOSK_TRY(const auto level, reader.read_u16());
    VOSK_TRY(const auto xp, reader.read_u32());
    VOSK_TRY(const auto stat_points, reader.read_u16());
    VOSK_TRY(const auto skill_points, reader.read_u16());
    return PacketServerUpdateLevel{entity_id, Values{{level}, {xp}, {stat_points}, {skill_points}}};
}
vosk_core::Result<Packet> PacketServerUpdateLevel::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    if (values) {
        VOSK_TRY(const auto level, narrow<std::uint16_t>(values->level.level, "PacketServerUpdateLevel.level"));
        VOSK_TRY(const auto xp,
                 narrow<std::uint32_t>(values->experience_points.xp, "PacketServerUpdateLevel.experience_points"));
        VOSK_TRY(const auto stat_points,
                 narrow<std::uint16_t>(values->stat_points.points, "PacketServerUpdateLevel.stat_points"));
        VOSK_TRY(const auto skill_points,
                 narrow<std::uint16_t>(values->skill_points.points, "PacketServerUpdateLevel.skill_points"));
        writer.write_u16(level);
        writer.write_u32(xp);
        writer.write_u16(stat_points);
        writer.write_u16(skill_points);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateXpStamina> PacketServerUpdateXpStamina::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto xp, reader.read_u32());
    VOSK_TRY(const auto stamina, reader.read_u16());
    VOSK_TRY(const auto source, read_option_entity_id(reader));
    return PacketServerUpdateXpStamina{xp, stamina, source};
}
vosk_core::Result<Packet> PacketServerUpdateXpStamina::write() const {
    VOSK_TRY(const auto wire_xp, narrow<std::uint32_t>(xp, "PacketServerUpdateXpStamina.xp"));
    VOSK_TRY(const auto wire_stamina, narrow<std::uint16_t>(stamina, "PacketServerUpdateXpStamina.stamina"));
    PacketWriter writer(command);
    writer.write_u32(wire_xp);
    writer.write_u16(wire_stamina);
    write_option_entity_id(writer, source_entity_id);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateBasicStat> PacketServerUpdateBasicStat::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto stat, reader.read_u8());
    if (stat >= basic_stat_type_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto value, reader.read_u16());
    return PacketServerUpdateBasicStat{static_cast<vosk_game_common::BasicStatType>(stat), value};
}
vosk_core::Result<Packet> PacketServerUpdateBasicStat::write() const {
    VOSK_TRY(const auto wire_value, narrow<std::uint16_t>(value, "PacketServerUpdateBasicStat.value"));
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(basic_stat_type));
    writer.write_u16(wire_value);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateAbilityValue> PacketServerUpdateAbilityValue::read(const Packet& packet) {
    if (packet.command != command_add && packet.command != command_set) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    PacketReader reader(packet);
    VOSK_TRY(const auto code, reader.read_u16());
    const auto ability_type = vosk_data_zarn::decode_ability_type(code);
    if (!ability_type) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto value, reader.read_i32());
    return PacketServerUpdateAbilityValue{packet.command == command_add, *ability_type, value};
}
Packet PacketServerUpdateAbilityValue::write() const {
    PacketWriter writer(is_add ? command_add : command_set);
    writer.write_u16(vosk_data_zarn::encode_ability_type(ability_type).value_or(0));
    writer.write_i32(value);
    return writer;
}

} // namespace vosk_network_zarn
