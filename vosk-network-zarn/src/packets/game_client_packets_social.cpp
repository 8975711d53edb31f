#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"

#include "vosk-core/src/overloaded.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_support.hpp"

namespace vosk_network_zarn {

using namespace game_client_packets::detail;

namespace {

constexpr std::uint8_t party_kick_code = 0x81;
constexpr std::uint8_t clan_create_code = 0;

} // namespace

PacketResult<PacketClientChat> PacketClientChat::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto text, reader.read_null_terminated_utf8());
    return PacketClientChat{std::string(text)};
}
vosk_core::Result<Packet> PacketClientChat::write() const {
    PacketWriter writer(command);
    writer.write_null_terminated_utf8(text);
    return finish_checked(std::move(writer), "PacketClientChat.text");
}

PacketResult<PacketClientPartyRequest> PacketClientPartyRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto code, reader.read_u8());
    if (code == party_kick_code) {
        VOSK_TRY(const auto character_id, reader.read_u32());
        return PacketClientPartyRequest{Kick{character_id}};
    }
    if (code == 2) {
        VOSK_TRY(const auto fixed, reader.read_u32());
        (void)fixed;
        return PacketClientPartyRequest{Leave{}};
    }
    if (code > 3) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto fixed, reader.read_u16());
    (void)fixed;
    switch (code) {
    case 0:
        return PacketClientPartyRequest{Create{entity_id}};
    case 1:
        return PacketClientPartyRequest{Invite{entity_id}};
    default:
        return PacketClientPartyRequest{ChangeOwner{entity_id}};
    }
}
Packet PacketClientPartyRequest::write() const {
    PacketWriter writer(command);
    std::visit(vosk_core::Overloaded{
                   [&](const Create& request) {
                       writer.write_u8(0);
                       write_entity_id(writer, request.invited_entity_id);
                       writer.write_u16(0);
                   },
                   [&](const Invite& request) {
                       writer.write_u8(1);
                       write_entity_id(writer, request.invited_entity_id);
                       writer.write_u16(0);
                   },
                   [&](const Leave&) {
                       writer.write_u8(2);
                       writer.write_u32(0);
                   },
                   [&](const Kick& request) {
                       writer.write_u8(party_kick_code);
                       writer.write_u32(request.character_id);
                   },
                   [&](const ChangeOwner& request) {
                       writer.write_u8(3);
                       write_entity_id(writer, request.new_owner_entity_id);
                       writer.write_u16(0);
                   },
               },
               value);
    return writer;
}

PacketResult<PacketClientPartyReply> PacketClientPartyReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto code, reader.read_u8());
    if (code < 1 || code > 4) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto owner, read_entity_id(reader));
    VOSK_TRY(const auto fixed, reader.read_u16());
    (void)fixed;
    return PacketClientPartyReply{static_cast<PacketClientPartyReplyType>(code), owner};
}
Packet PacketClientPartyReply::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(reply_type));
    write_entity_id(writer, owner_entity_id);
    writer.write_u16(0);
    return writer;
}

PacketResult<game_client_packets::PacketClientClanCommand>
game_client_packets::PacketClientClanCommand::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto code, reader.read_u8());
    if (code != clan_create_code) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto mark, read_clan_mark_u32(reader));
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    VOSK_TRY(const auto description, reader.read_null_terminated_utf8());
    return game_client_packets::PacketClientClanCommand{std::string(name), std::string(description), mark};
}
vosk_core::Result<Packet> game_client_packets::PacketClientClanCommand::write() const {
    PacketWriter writer(command);
    writer.write_u8(clan_create_code);
    write_clan_mark_u32(writer, mark);
    writer.write_null_terminated_utf8(name);
    writer.write_null_terminated_utf8(description);
    return finish_checked(std::move(writer), name.size() > max_payload_size ? "PacketClientClanCommand.name"
                                                                            : "PacketClientClanCommand.description");
}

} // namespace vosk_network_zarn
