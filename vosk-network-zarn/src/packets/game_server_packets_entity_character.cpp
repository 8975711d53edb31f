#include "vosk-network-zarn/src/packets/game_server_packets_entity_character.hpp"

#include "vosk-core/src/numeric.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {

using namespace game_server_packets::detail;
using vosk_data::AmmoIndex;
using vosk_data::ItemType;
using vosk_data::VehiclePartIndex;

namespace {

constexpr std::uint32_t personal_store_flag = 1u << 1;

constexpr std::array<AmmoIndex, 3> ammo_order = {AmmoIndex::Arrow, AmmoIndex::Bullet, AmmoIndex::Throw};
constexpr std::array<VehiclePartIndex, 4> vehicle_order = {VehiclePartIndex::Body, VehiclePartIndex::Engine,
                                                           VehiclePartIndex::Leg, VehiclePartIndex::Arms};

// The clan part: each check that fails gives none, as does the end of the payload.
PacketResult<vosk_game_common::CharacterClanMembership> read_clan_tail(PacketReader& reader) {
    VOSK_TRY(const auto clan_id, reader.read_u32());
    if (clan_id == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto mark, read_clan_mark_u32(reader));
    VOSK_TRY(const auto level, reader.read_u8());
    if (level == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto position, read_clan_member_position_u8(reader));
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    return vosk_game_common::CharacterClanMembership{vosk_game_common::ClanUniqueId{clan_id}, mark,
                                                     vosk_game_common::ClanLevel{level}, std::string(name), position};
}

PacketResult<void> read_equipment(PacketReader& reader, vosk_game_common::Equipment& equipment) {
    VOSK_TRY(equipment, read_equipment_visible_part(reader));
    for (const auto ammo : ammo_order) {
        VOSK_TRY(equipment.equipped_ammo[static_cast<std::size_t>(ammo)], read_equipment_ammo_part(reader));
    }
    return {};
}

} // namespace

PacketResult<PacketServerSpawnEntityCharacter> PacketServerSpawnEntityCharacter::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    PacketServerSpawnEntityCharacter record;
    VOSK_TRY(record.entity_id, read_entity_id(reader));
    VOSK_TRY(record.position.x, reader.read_f32());
    VOSK_TRY(record.position.y, reader.read_f32());
    VOSK_TRY(record.spawn_command_state, read_spawn_command_state(reader));
    VOSK_TRY(record.move_mode, read_move_mode_u8(reader));
    VOSK_TRY(record.health.hp, reader.read_i32());
    VOSK_TRY(record.team.id, reader.read_u32());
    VOSK_CHECK(read_status_effects_flags_u32(reader, record.status_effects));
    auto& info = record.character_info;
    VOSK_TRY(info.gender, read_character_gender_u8(reader));
    VOSK_TRY(const auto move_speed, reader.read_u16());
    record.move_speed.speed = static_cast<float>(move_speed);
    VOSK_TRY(const auto passive_attack_speed, reader.read_u16());
    record.passive_attack_speed = passive_attack_speed;
    VOSK_TRY(const auto ignored, reader.read_u8());
    (void)ignored;
    VOSK_TRY(const auto face, reader.read_u32());
    info.face = static_cast<std::uint8_t>(face);
    VOSK_TRY(const auto hair, reader.read_u32());
    info.hair = static_cast<std::uint8_t>(hair);
    VOSK_CHECK(read_equipment(reader, record.equipment));
    VOSK_TRY(info.job, reader.read_u16());
    VOSK_TRY(const auto level, reader.read_u8());
    record.level.level = level;
    for (const auto part : vehicle_order) {
        VOSK_TRY(record.equipment.equipped_vehicle[static_cast<std::size_t>(part)],
                 read_equipment_item_part(reader, ItemType::Vehicle));
    }
    VOSK_TRY(const auto z, reader.read_u16());
    record.position.z = static_cast<float>(z);
    VOSK_TRY(const auto flags, reader.read_u32());
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    info.name = std::string(name);
    VOSK_CHECK(read_status_effects_values(reader, record.status_effects));
    if ((flags & personal_store_flag) != 0) {
        VOSK_TRY(const auto skin, reader.read_u16());
        VOSK_TRY(const auto title, reader.read_null_terminated_utf8());
        record.personal_store_info = std::pair<std::int32_t, std::string>(skin, title);
    }
    if (auto clan = read_clan_tail(reader)) {
        record.clan_membership = std::move(*clan);
    }
    return record;
}

vosk_core::Result<Packet> PacketServerSpawnEntityCharacter::write() const {
    VOSK_TRY(const auto passive_speed,
             narrow<std::uint16_t>(passive_attack_speed, "PacketServerSpawnEntityCharacter.passive_attack_speed"));
    VOSK_TRY(const auto wire_level, narrow<std::uint8_t>(level.level, "PacketServerSpawnEntityCharacter.level"));
    std::uint16_t store_skin = 0;
    if (personal_store_info) {
        VOSK_TRY(store_skin, narrow<std::uint16_t>(personal_store_info->first,
                                                   "PacketServerSpawnEntityCharacter.personal_store_info"));
    }
    std::uint8_t clan_level = 0;
    if (clan_membership) {
        VOSK_TRY(clan_level, narrow<std::uint8_t>(clan_membership->level.value,
                                                  "PacketServerSpawnEntityCharacter.clan_membership"));
    }
    const auto& info = character_info;
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_f32(position.x);
    writer.write_f32(position.y);
    write_spawn_command_state(writer, spawn_command_state);
    write_move_mode_u8(writer, move_mode);
    writer.write_i32(health.hp);
    writer.write_u32(team.id);
    write_status_effects_flags_u32(writer, status_effects);
    write_character_gender_u8(writer, info.gender);
    writer.write_u16(vosk_core::saturating_cast<std::uint16_t>(move_speed.speed));
    writer.write_u16(passive_speed);
    writer.write_u8(0);
    writer.write_u32(info.face);
    writer.write_u32(info.hair);
    VOSK_CHECK(write_equipment_visible_part(writer, equipment));
    for (const auto ammo : ammo_order) {
        VOSK_CHECK(write_equipment_ammo_part(writer, equipment.equipped_ammo[static_cast<std::size_t>(ammo)]));
    }
    writer.write_u16(info.job);
    writer.write_u8(wire_level);
    for (const auto part : vehicle_order) {
        VOSK_CHECK(write_equipment_item_part(writer, equipment.equipped_vehicle[static_cast<std::size_t>(part)]));
    }
    writer.write_u16(vosk_core::saturating_cast<std::uint16_t>(position.z));
    writer.write_u32(personal_store_info ? personal_store_flag : 0);
    writer.write_null_terminated_utf8(info.name);
    write_status_effects_values(writer, status_effects);
    if (personal_store_info) {
        writer.write_u16(store_skin);
        writer.write_null_terminated_utf8(personal_store_info->second);
    }
    if (clan_membership) {
        writer.write_u32(clan_membership->clan_unique_id.value);
        write_clan_mark_u32(writer, clan_membership->mark);
        writer.write_u8(clan_level);
        write_clan_member_position_u8(writer, clan_membership->position);
        writer.write_null_terminated_utf8(clan_membership->name);
    }
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
