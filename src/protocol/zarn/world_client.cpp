/*
 * Character management runs over this connection, with the same scheme as the login client:
 * overloads choose the outgoing packet and a switch on the command chooses the incoming one. The
 * connection request presents the token gained at login, after which characters can be listed,
 * created, deleted or selected. A selection is answered by a move-server packet, whose token,
 * seed, address and port describe the next connection. Nothing is remembered between messages, so
 * each reply is translated from its own contents alone.
 */
#include "src/protocol/zarn/world_client.hpp"

#include "vosk-network-zarn/src/packet_codec.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace vosk_client {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
namespace wcp = vosk_network_zarn::world_client_packets;
namespace wsp = vosk_network_zarn::world_server_packets;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The codec is derived from keys and seed together, so this client can be built only once the join
// reply has delivered the seed.
WorldClient::WorldClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
                         std::uint32_t packet_codec_seed, engine::Sender<ServerMessage> server_message_tx,
                         engine::Receiver<vosk_game_common::ClientMessage> client_message_rx)
    : TableProtocolClient(world_client::tables(),
                          protocol::ConnectionEnds{server_address,
                                                   vosk_network_zarn::PacketCodec::init(keys, packet_codec_seed),
                                                   std::move(client_message_rx), std::move(server_message_tx)}) {}

namespace world_client {
namespace {

// The token ties this connection to the earlier login, and the password digest is sent again
// beside it.
protocol::OutgoingPacket to_packet(const cm::ConnectionRequest& m) {
    return wcp::PacketClientConnectRequest{m.login_token, m.password.to_md5()}.write();
}
protocol::OutgoingPacket to_packet(const cm::GetCharacterList&) {
    return wcp::PacketClientCharacterList{}.write();
}
// The casts narrow the ids to the packet's field widths: 8 bits for birth stone, hair and face, 16
// for the start point. Larger values wrap, so a hair id of 300 would go out as 44.
protocol::OutgoingPacket to_packet(const cm::CreateCharacter& m) {
    return wcp::PacketClientCreateCharacter{m.gender,
                                            static_cast<std::uint8_t>(m.birth_stone),
                                            static_cast<std::uint8_t>(m.hair),
                                            static_cast<std::uint8_t>(m.face),
                                            static_cast<std::uint16_t>(m.start_point),
                                            m.name}
        .write();
}
// One packet serves both directions of a deletion. The flag is passed on unchanged, and the reply
// says whether the deletion was started, cancelled or failed.
protocol::OutgoingPacket to_packet(const cm::DeleteCharacter& m) {
    return wcp::PacketClientDeleteCharacter{m.slot, m.is_delete, m.name}.write();
}
protocol::OutgoingPacket to_packet(const cm::SelectCharacter& m) {
    return wcp::PacketClientSelectCharacter{m.slot, m.name}.write();
}
// Clan requests share one packet type that wraps a subcommand; this subcommand carries no data.
protocol::OutgoingPacket to_packet(const cm::ClanGetMemberList&) {
    return wcp::PacketClientClanCommand{wcp::PacketClientClanCommand::GetMemberList{}}.write();
}
protocol::OutgoingPacket to_packet(const cm::ClanUpdateCharacterInfo& m) {
    // The level is narrowed to 16 bits, while the job is passed on as it is.
    return wcp::PacketClientClanCommand{
        wcp::PacketClientClanCommand::UpdateLevelAndJob{static_cast<std::uint16_t>(m.level.level), m.job}}
        .write();
}
// A message this server does not take has no packet.
template <class Other>
protocol::OutgoingPacket to_packet(const Other& /*message*/) {
    // Login messages such as LoginRequest also end here, because both clients take the same
    // message variant.
    return protocol::UnimplementedMessage{};
}

vosk_game_common::CreateCharacterError create_error(std::uint8_t result) {
    using vosk_game_common::CreateCharacterError;
    // Result 0 never reaches this switch, as the caller treats it as success. Codes outside 2 to
    // 4, such as 1, give Failed.
    switch (result) {
    case 2:
        return CreateCharacterError::AlreadyExists;
    case 3:
        return CreateCharacterError::InvalidValue;
    case 4:
        return CreateCharacterError::NoMoreSlots;
    default:
        return CreateCharacterError::Failed;
    }
}

} // namespace

protocol::OutgoingPacket translate_message(const vosk_game_common::ClientMessage& message) {
    // Each overload returns the same type, which std::visit demands of all alternatives.
    return std::visit([](const auto& m) { return to_packet(m); }, message.value);
}

PacketResult<protocol::IncomingMessage> translate_packet(const Packet& packet) {
    switch (packet.command) {
    case wsp::PacketConnectionReply::command:
        return protocol::decode_message<wsp::PacketConnectionReply>(
            packet, [](wsp::PacketConnectionReply r) -> ServerMessage {
                // Zero means accepted here, written as a plain number where the login reply has a
                // named constant.
                if (r.status == 0) {
                    return sm::ConnectionRequestSuccess{r.packet_sequence_id};
                }
                return sm::ConnectionRequestError{vosk_game_common::ConnectionRequestError::Failed};
            });
    case wsp::PacketServerCharacterList::command:
        return protocol::decode_message<wsp::PacketServerCharacterList>(
            packet, [](wsp::PacketServerCharacterList r) -> ServerMessage {
                // An empty list is still a success, unlike the login server's channel list,
                // because an account may have no characters.
                return sm::CharacterList{std::move(r.characters)};
            });
    case wsp::PacketServerCreateCharacterReply::command:
        return protocol::decode_message<wsp::PacketServerCreateCharacterReply>(
            packet, [](wsp::PacketServerCreateCharacterReply r) -> ServerMessage {
                // As the slot is fixed at 0, the success message tells only that the character was
                // created, not where.
                if (r.result == 0) {
                    return sm::CreateCharacterSuccess{0}; // the reply names no slot
                }
                return sm::CreateCharacterError{create_error(r.result)};
            });
    case wsp::PacketServerDeleteCharacterReply::command:
        return protocol::decode_message<wsp::PacketServerDeleteCharacterReply>(
            packet, [](wsp::PacketServerDeleteCharacterReply r) -> ServerMessage {
                using Reply = wsp::PacketServerDeleteCharacterReply;
                // Failed and Cancelled are ruled out first, which leaves Started for the std::get
                // below. That call throws std::bad_variant_access on any other alternative, so a
                // new outcome needs its own test before it.
                if (std::holds_alternative<Reply::Failed>(r.result)) {
                    return sm::DeleteCharacterError{std::move(r.name)};
                }
                if (std::holds_alternative<Reply::Cancelled>(r.result)) {
                    return sm::DeleteCharacterCancel{std::move(r.name)};
                }
                return sm::DeleteCharacterStart{std::move(r.name), std::get<Reply::Started>(r.result).delete_time};
            });
    case wsp::PacketServerMoveServer::command:
        return protocol::decode_message<wsp::PacketServerMoveServer>(
            packet, [](wsp::PacketServerMoveServer r) -> ServerMessage {
                // The move order doubles as the confirmation of the selected character. No packet
                // handled here reports a failed selection.
                return sm::SelectCharacterSuccess{r.login_token, r.packet_codec_seed, std::move(r.ip), r.port};
            });
    case wsp::return_to_character_select_command:
        // This command is complete in itself: the packet's body is not read and nothing is
        // decoded.
        return protocol::IncomingMessage(ServerMessage{sm::ReturnToCharacterSelect{}});
    default:
        return protocol::IncomingMessage(protocol::UnhandledPacket{});
    }
}

protocol::ProtocolTables tables() {
    // The outgoing translator comes before the incoming one, and the base reaches this client's
    // behaviour through these two pointers.
    return {"WorldClient", "vosk_offline_client::protocol::zarn::world_client", &translate_message, &translate_packet};
}

} // namespace world_client

} // namespace vosk_client
