#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"

#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {
namespace {

using game_server_packets::detail::narrow;
using vosk_data::SkillId;
using vosk_game_common::ClanLevel;
using vosk_game_common::ClanPoints;
using vosk_game_common::ClanUniqueId;
using vosk_network_common::PacketError;
using C = PacketServerClanCommand;

constexpr std::uint8_t sub_clan_info = 0x33;
constexpr std::uint8_t sub_character_update_clan = 0x35;
constexpr std::uint8_t sub_create_error = 0x41;
constexpr std::uint8_t sub_update_info = 0x71;
constexpr std::uint8_t sub_member_list = 0x72;
constexpr std::uint8_t sub_member_connected = 0x73;
constexpr std::uint8_t sub_member_disconnected = 0x74;
constexpr std::size_t clan_create_error_count = 4;

PacketResult<ClanUniqueId> read_clan_id(PacketReader& reader) {
    VOSK_TRY(const auto id, reader.read_u32());
    if (id == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return ClanUniqueId{id};
}

PacketResult<ClanLevel> read_clan_level(PacketReader& reader) {
    VOSK_TRY(const auto level, reader.read_u8());
    if (level == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return ClanLevel{level};
}

PacketEncodeResult write_clan_level(PacketWriter& writer, ClanLevel level) {
    VOSK_TRY(const auto wire, narrow<std::uint8_t>(level.value, "PacketServerClanCommand.level"));
    writer.write_u8(wire);
    return {};
}

PacketEncodeResult write_clan_points(PacketWriter& writer, ClanPoints points, std::string_view field) {
    VOSK_TRY(const auto wire, narrow<std::uint32_t>(points.value, field));
    writer.write_u32(wire);
    return {};
}

PacketResult<std::vector<SkillId>> read_clan_skills(PacketReader& reader) {
    std::vector<SkillId> skills;
    for (std::size_t i = 0; i < clan_skill_slot_count; ++i) {
        VOSK_TRY(const auto id, reader.read_u16());
        VOSK_CHECK(reader.read_u32());
        if (const auto skill = SkillId::make(id)) {
            skills.push_back(*skill);
        }
    }
    return skills;
}

PacketEncodeResult write_clan_skills(PacketWriter& writer, const std::vector<SkillId>& skills) {
    if (skills.size() > clan_skill_slot_count) {
        return std::unexpected(out_of_bounds("PacketServerClanCommand.skills"));
    }
    for (std::size_t i = 0; i < clan_skill_slot_count; ++i) {
        writer.write_u16(i < skills.size() ? skills[i].get() : std::uint16_t{0});
        writer.write_u32(0);
    }
    return {};
}

PacketResult<C::ClanInfo> read_clan_info(PacketReader& reader) {
    C::ClanInfo info;
    VOSK_TRY(info.id, read_clan_id(reader));
    VOSK_TRY(info.mark, read_clan_mark_u32(reader));
    VOSK_TRY(info.level, read_clan_level(reader));
    VOSK_TRY(info.position, read_clan_member_position_u8(reader));
    VOSK_TRY(info.points.value, reader.read_u32());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(info.money.value, reader.read_i64());
    VOSK_CHECK(reader.read_u16());
    VOSK_TRY(info.contribution.value, reader.read_u32());
    VOSK_TRY(info.skills, read_clan_skills(reader));
    VOSK_TRY(info.name, read_string(reader));
    if (auto description = read_string(reader)) {
        info.description = std::move(*description);
    }
    return info;
}

PacketEncodeResult write_clan_info(PacketWriter& writer, const C::ClanInfo& info) {
    writer.write_u32(info.id.value);
    write_clan_mark_u32(writer, info.mark);
    VOSK_CHECK(write_clan_level(writer, info.level));
    write_clan_member_position_u8(writer, info.position);
    VOSK_CHECK(write_clan_points(writer, info.points, "PacketServerClanCommand.points"));
    writer.write_u32(0);
    writer.write_i64(info.money.value);
    writer.write_u16(0);
    VOSK_CHECK(write_clan_points(writer, info.contribution, "PacketServerClanCommand.contribution"));
    VOSK_CHECK(write_clan_skills(writer, info.skills));
    writer.write_null_terminated_utf8(info.name);
    if (!info.description.empty()) {
        writer.write_null_terminated_utf8(info.description);
    }
    return {};
}

PacketResult<C::ClanUpdateInfo> read_clan_update_info(PacketReader& reader) {
    C::ClanUpdateInfo info;
    VOSK_TRY(info.id, read_clan_id(reader));
    VOSK_TRY(info.mark, read_clan_mark_u32(reader));
    VOSK_TRY(info.level, read_clan_level(reader));
    VOSK_CHECK(reader.read_u8());
    VOSK_TRY(info.points.value, reader.read_u32());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(info.money.value, reader.read_i64());
    VOSK_CHECK(reader.read_u16());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(info.skills, read_clan_skills(reader));
    return info;
}

PacketEncodeResult write_clan_update_info(PacketWriter& writer, const C::ClanUpdateInfo& info) {
    writer.write_u32(info.id.value);
    write_clan_mark_u32(writer, info.mark);
    VOSK_CHECK(write_clan_level(writer, info.level));
    writer.write_u8(0);
    VOSK_CHECK(write_clan_points(writer, info.points, "PacketServerClanCommand.points"));
    writer.write_u32(0);
    writer.write_i64(info.money.value);
    writer.write_u16(0);
    writer.write_u32(0);
    return write_clan_skills(writer, info.skills);
}

PacketResult<C::CharacterUpdateClan> read_character_update_clan(PacketReader& reader) {
    C::CharacterUpdateClan update;
    VOSK_TRY(update.client_entity_id, read_entity_id(reader));
    VOSK_TRY(update.id, read_clan_id(reader));
    VOSK_TRY(update.mark, read_clan_mark_u32(reader));
    VOSK_TRY(update.level, read_clan_level(reader));
    VOSK_TRY(update.position, read_clan_member_position_u8(reader));
    VOSK_TRY(update.name, read_string(reader));
    return update;
}

PacketEncodeResult write_character_update_clan(PacketWriter& writer, const C::CharacterUpdateClan& update) {
    write_entity_id(writer, update.client_entity_id);
    writer.write_u32(update.id.value);
    write_clan_mark_u32(writer, update.mark);
    VOSK_CHECK(write_clan_level(writer, update.level));
    write_clan_member_position_u8(writer, update.position);
    writer.write_null_terminated_utf8(update.name);
    return {};
}

PacketResult<ClanMemberInfo> read_clan_member(PacketReader& reader) {
    ClanMemberInfo member;
    VOSK_TRY(member.position, read_clan_member_position_u8(reader));
    VOSK_TRY(const auto channel_id, reader.read_u8());
    if (channel_id != 0) {
        member.channel_id = channel_id;
    }
    VOSK_TRY(member.contribution.value, reader.read_u32());
    VOSK_TRY(member.level.level, reader.read_u16());
    VOSK_TRY(member.job, reader.read_u16());
    VOSK_TRY(member.name, read_string(reader));
    return member;
}

C::ClanMemberList read_clan_member_list(PacketReader& reader) {
    C::ClanMemberList list;
    while (reader.remaining() > 0) {
        auto member = read_clan_member(reader);
        if (!member) {
            break;
        }
        list.members.push_back(std::move(*member));
    }
    return list;
}

PacketEncodeResult write_clan_member_list(PacketWriter& writer, const C::ClanMemberList& list) {
    for (const auto& member : list.members) {
        if (member.channel_id && (*member.channel_id == 0 || *member.channel_id > 0xFF)) {
            return std::unexpected(out_of_bounds("PacketServerClanCommand.channel_id"));
        }
        VOSK_TRY(const auto level, narrow<std::uint16_t>(member.level.level, "PacketServerClanCommand.level"));
        write_clan_member_position_u8(writer, member.position);
        writer.write_u8(static_cast<std::uint8_t>(member.channel_id.value_or(0)));
        VOSK_CHECK(write_clan_points(writer, member.contribution, "PacketServerClanCommand.contribution"));
        writer.write_u16(level);
        writer.write_u16(member.job);
        writer.write_null_terminated_utf8(member.name);
    }
    return {};
}

PacketResult<C> read_member_status(PacketReader& reader) {
    VOSK_CHECK(reader.read_u8());
    VOSK_TRY(const auto channel_id, reader.read_u8());
    VOSK_CHECK(reader.read_u32());
    VOSK_CHECK(reader.read_u16());
    VOSK_CHECK(reader.read_u16());
    VOSK_TRY(auto name, read_string(reader));
    if (channel_id == 0) {
        return C{C::ClanMemberDisconnected{std::move(name)}};
    }
    return C{C::ClanMemberConnected{std::move(name), channel_id}};
}

void write_member_status(PacketWriter& writer, std::uint8_t sub_command, std::uint8_t channel_id,
                         const std::string& name) {
    writer.write_u8(sub_command);
    writer.write_u8(0);
    writer.write_u8(channel_id);
    writer.write_u32(0);
    writer.write_u16(0);
    writer.write_u16(0);
    writer.write_null_terminated_utf8(name);
}

template <class T>
PacketResult<C> wrap(PacketResult<T> value) {
    if (!value) {
        return std::unexpected(value.error());
    }
    return C{std::move(*value)};
}

} // namespace

PacketResult<PacketServerClanCommand> PacketServerClanCommand::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto sub_command, reader.read_u8());
    switch (sub_command) {
    case sub_clan_info:
        return wrap(read_clan_info(reader));
    case sub_character_update_clan:
        return wrap(read_character_update_clan(reader));
    case sub_update_info:
        return wrap(read_clan_update_info(reader));
    case sub_member_list:
        return C{read_clan_member_list(reader)};
    case sub_member_connected:
    case sub_member_disconnected:
        return read_member_status(reader);
    default:
        if (sub_command >= sub_create_error && sub_command < sub_create_error + clan_create_error_count) {
            return C{static_cast<ClanCreateError>(sub_command - sub_create_error)};
        }
        return std::unexpected(PacketError::InvalidPacket);
    }
}

vosk_core::Result<Packet> PacketServerClanCommand::write() const {
    PacketWriter writer(command);
    if (const auto* info = std::get_if<ClanInfo>(&value)) {
        writer.write_u8(sub_clan_info);
        VOSK_CHECK(write_clan_info(writer, *info));
    } else if (const auto* update = std::get_if<ClanUpdateInfo>(&value)) {
        writer.write_u8(sub_update_info);
        VOSK_CHECK(write_clan_update_info(writer, *update));
    } else if (const auto* character = std::get_if<CharacterUpdateClan>(&value)) {
        writer.write_u8(sub_character_update_clan);
        VOSK_CHECK(write_character_update_clan(writer, *character));
    } else if (const auto* connected = std::get_if<ClanMemberConnected>(&value)) {
        if (connected->channel_id == 0 || connected->channel_id > 0xFF) {
            return std::unexpected(out_of_bounds("PacketServerClanCommand.channel_id"));
        }
        write_member_status(writer, sub_member_connected, static_cast<std::uint8_t>(connected->channel_id),
                            connected->name);
    } else if (const auto* disconnected = std::get_if<ClanMemberDisconnected>(&value)) {
        write_member_status(writer, sub_member_disconnected, 0, disconnected->name);
    } else if (const auto* error = std::get_if<ClanCreateError>(&value)) {
        writer.write_u8(static_cast<std::uint8_t>(sub_create_error + static_cast<unsigned>(*error)));
    } else {
        writer.write_u8(sub_member_list);
        VOSK_CHECK(write_clan_member_list(writer, std::get<ClanMemberList>(value)));
    }
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
