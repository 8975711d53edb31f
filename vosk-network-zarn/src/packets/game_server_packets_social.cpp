#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"

#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_party.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_game_common::PartyMemberInfo;
using vosk_game_common::PartyMemberInfoOnline;
using vosk_network_common::PacketError;

constexpr std::uint8_t party_leave_count = 255;
// The smallest party member record: the fixed fields and an empty name's terminator.
constexpr std::size_t party_member_min_size = 21;

std::uint32_t character_id(const PartyMemberInfo& info) {
    return std::visit([](const auto& member) { return member.character_id; }, info.value);
}

} // namespace

PacketResult<PacketServerLocalChat> PacketServerLocalChat::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(auto text, read_string(reader));
    return PacketServerLocalChat{entity_id, std::move(text)};
}

Packet PacketServerLocalChat::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_null_terminated_utf8(text);
    return writer;
}

PacketResult<PacketServerWhisper> PacketServerWhisper::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(auto from, read_string(reader));
    VOSK_TRY(auto text, read_string(reader));
    return PacketServerWhisper{std::move(from), std::move(text)};
}

Packet PacketServerWhisper::write() const {
    PacketWriter writer(command);
    writer.write_null_terminated_utf8(from);
    writer.write_null_terminated_utf8(text);
    return writer;
}

PacketResult<PacketServerShoutChat> PacketServerShoutChat::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(auto name, read_string(reader));
    VOSK_TRY(auto text, read_string(reader));
    return PacketServerShoutChat{std::move(name), std::move(text)};
}

Packet PacketServerShoutChat::write() const {
    PacketWriter writer(command);
    writer.write_null_terminated_utf8(name);
    writer.write_null_terminated_utf8(text);
    return writer;
}

PacketResult<PacketServerAnnounceChat> PacketServerAnnounceChat::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerAnnounceChat chat;
    VOSK_TRY(chat.text, read_string(reader));
    if (auto name = read_string(reader)) {
        chat.name = std::move(*name);
    }
    return chat;
}

Packet PacketServerAnnounceChat::write() const {
    PacketWriter writer(command);
    writer.write_null_terminated_utf8(text);
    if (name) {
        writer.write_null_terminated_utf8(*name);
    }
    return writer;
}

PacketResult<PacketServerPartyRequest> PacketServerPartyRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto kind, reader.read_u8());
    if (kind > 1) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    return PacketServerPartyRequest{static_cast<PartyRequestKind>(kind), entity_id};
}

Packet PacketServerPartyRequest::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(kind));
    write_entity_id(writer, entity_id);
    writer.write_u16(0);
    return writer;
}

PacketResult<PacketServerPartyReply> PacketServerPartyReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto code, reader.read_u8());
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8: {
        VOSK_TRY(const auto entity_id, read_entity_id(reader));
        switch (code) {
        case 1:
            return PacketServerPartyReply{RejectInvite{PartyRejectInviteReason::Busy, entity_id}};
        case 2:
            return PacketServerPartyReply{AcceptCreate{entity_id}};
        case 3:
            return PacketServerPartyReply{AcceptInvite{entity_id}};
        case 4:
            return PacketServerPartyReply{RejectInvite{PartyRejectInviteReason::Reject, entity_id}};
        default:
            return PacketServerPartyReply{ChangeOwner{entity_id}};
        }
    }
    case 5:
        return PacketServerPartyReply{Delete{}};
    case 0x80:
    case 0x81: {
        VOSK_TRY(const auto character_id, reader.read_u32());
        if (code == 0x80) {
            return PacketServerPartyReply{MemberKicked{character_id}};
        }
        return PacketServerPartyReply{MemberDisconnect{character_id}};
    }
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}

Packet PacketServerPartyReply::write() const {
    PacketWriter writer(command);
    const auto entity = [&](std::uint8_t code, vosk_game_common::ClientEntityId id) {
        writer.write_u8(code);
        write_entity_id(writer, id);
        writer.write_u16(0);
    };
    const auto character = [&](std::uint8_t code, std::uint32_t id) {
        writer.write_u8(code);
        writer.write_u32(id);
    };
    if (const auto* accept_create = std::get_if<AcceptCreate>(&value)) {
        entity(2, accept_create->entity_id);
    } else if (const auto* accept_invite = std::get_if<AcceptInvite>(&value)) {
        entity(3, accept_invite->entity_id);
    } else if (const auto* reject = std::get_if<RejectInvite>(&value)) {
        entity(reject->reason == PartyRejectInviteReason::Busy ? 1 : 4, reject->entity_id);
    } else if (std::holds_alternative<Delete>(value)) {
        character(5, 0);
    } else if (const auto* change_owner = std::get_if<ChangeOwner>(&value)) {
        entity(8, change_owner->entity_id);
    } else if (const auto* kicked = std::get_if<MemberKicked>(&value)) {
        character(0x80, kicked->character_id);
    } else {
        character(0x81, std::get<MemberDisconnect>(value).character_id);
    }
    return writer;
}

PacketResult<PacketServerPartyMembers> PacketServerPartyMembers::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto rules, read_party_rules(reader));
    VOSK_TRY(const auto count, reader.read_u8());
    if (count == party_leave_count) {
        Leave leave;
        VOSK_TRY(leave.leaver_character_id, reader.read_u32());
        VOSK_TRY(leave.owner_character_id, reader.read_u32());
        return PacketServerPartyMembers{leave};
    }
    if (count == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    List list{.item_sharing = rules.first, .xp_sharing = rules.second, .owner_character_id = 0, .members = {}};
    reserve_for(list.members, count, reader, party_member_min_size);
    for (std::size_t i = 0; i < count; ++i) {
        VOSK_TRY(auto member, read_party_member_info(reader));
        list.members.push_back(std::move(member));
    }
    list.owner_character_id = character_id(list.members.front());
    return PacketServerPartyMembers{std::move(list)};
}

vosk_core::Result<Packet> PacketServerPartyMembers::write() const {
    PacketWriter writer(command);
    if (const auto* leave = std::get_if<Leave>(&value)) {
        writer.write_u8(0);
        writer.write_u8(party_leave_count);
        writer.write_u32(leave->leaver_character_id);
        writer.write_u32(leave->owner_character_id);
        return Packet(std::move(writer));
    }
    const auto& list = std::get<List>(value);
    if (list.members.empty() || list.members.size() >= party_leave_count) {
        return std::unexpected(out_of_bounds("PacketServerPartyMembers.members"));
    }
    write_party_rules(writer, list.item_sharing, list.xp_sharing);
    writer.write_u8(static_cast<std::uint8_t>(list.members.size()));
    for (const bool owner : {true, false}) {
        for (const auto& member : list.members) {
            if ((character_id(member) == list.owner_character_id) == owner) {
                write_party_member_info(writer, member);
            }
        }
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerPartyMemberUpdateInfo> PacketServerPartyMemberUpdateInfo::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(auto member, read_party_member_info_online(reader));
    return PacketServerPartyMemberUpdateInfo{std::move(member)};
}

Packet PacketServerPartyMemberUpdateInfo::write() const {
    PacketWriter writer(command);
    write_party_member_info_online(writer, member_info);
    return writer;
}

PacketResult<PacketServerPartyMemberRewardItem> PacketServerPartyMemberRewardItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto item, read_item_full(reader));
    if (!item) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerPartyMemberRewardItem{entity_id, *item};
}

vosk_core::Result<Packet> PacketServerPartyMemberRewardItem::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, client_entity_id);
    VOSK_CHECK(write_item_full(writer, item));
    return Packet(std::move(writer));
}

PacketResult<PacketServerPartyUpdateRules> PacketServerPartyUpdateRules::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto rules, read_party_rules(reader));
    return PacketServerPartyUpdateRules{rules.first, rules.second};
}

Packet PacketServerPartyUpdateRules::write() const {
    PacketWriter writer(command);
    write_party_rules(writer, item_sharing, xp_sharing);
    return writer;
}

} // namespace vosk_network_zarn
