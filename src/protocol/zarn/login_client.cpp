/*
 * Login traffic is translated in both directions by functions that keep no state between calls. An
 * outgoing message variant is visited and overload resolution picks the packet to write; an
 * incoming packet is switched on its command number, which picks the type to decode and the lambda
 * that turns it into a game message. The constructor passes these translators to the shared client
 * base together with the codec and both channel ends. The exchange ends in a join reply whose
 * token, codec seed, address and port are what the next connection needs.
 */
#include "src/protocol/zarn/login_client.hpp"

#include "vosk-network-zarn/src/packet_codec.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

namespace vosk_client {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The default codec takes keys but no seed, because a seed only arrives later, in the join reply.
LoginClient::LoginClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
                         engine::Sender<ServerMessage> server_message_tx,
                         engine::Receiver<vosk_game_common::ClientMessage> client_message_rx)
    : TableProtocolClient(login_client::tables(),
                          protocol::ConnectionEnds{server_address, vosk_network_zarn::PacketCodec::default_codec(keys),
                                                   std::move(client_message_rx), std::move(server_message_tx)}) {}

namespace login_client {
namespace {

// The request's fields are ignored, since no login token exists yet at this stage.
protocol::OutgoingPacket to_packet(const cm::ConnectionRequest&) {
    return lcp::PacketClientConnect{}.write();
}
// The password goes out as its MD5 digest, placed before the user name.
protocol::OutgoingPacket to_packet(const cm::LoginRequest& m) {
    return lcp::PacketClientLoginRequest{m.password.to_md5(), m.username}.write();
}
protocol::OutgoingPacket to_packet(const cm::GetChannelList& m) {
    return lcp::PacketClientChannelList{static_cast<std::uint32_t>(m.server_id)}.write();
}
protocol::OutgoingPacket to_packet(const cm::JoinServer& m) {
    // Only the low 8 bits of the channel id are sent, so ids must lie within 0 to 255.
    return lcp::PacketClientSelectServer{static_cast<std::uint32_t>(m.server_id),
                                         static_cast<std::uint8_t>(m.channel_id)}
        .write();
}
// A message this server does not take has no packet.
template <class Other>
protocol::OutgoingPacket to_packet(const Other& /*message*/) {
    // The exact overloads above win over this template, so it is reached only by message types
    // that have none. A new message type therefore compiles without a warning and is answered here
    // until it gets its own overload.
    return protocol::UnimplementedMessage{};
}

vosk_game_common::LoginError login_error(std::uint8_t result) {
    using vosk_game_common::LoginError;
    // The caller has already dealt with result 0, so only failures come here. A code without a
    // case, such as 1 or 9, becomes the general Failed.
    switch (result) {
    case 2:
        return LoginError::InvalidAccount;
    case 3:
        return LoginError::InvalidPassword;
    case 4:
        return LoginError::AlreadyLoggedIn;
    default:
        return LoginError::Failed;
    }
}

} // namespace

protocol::OutgoingPacket translate_message(const vosk_game_common::ClientMessage& message) {
    // An overload must be declared above this call. One added further down would not be found, and
    // its message would fall through to the template.
    return std::visit([](const auto& m) { return to_packet(m); }, message.value);
}

PacketResult<protocol::IncomingMessage> translate_packet(const Packet& packet) {
    switch (packet.command) {
    case lsp::PacketConnectionReply::command:
        return protocol::decode_message<lsp::PacketConnectionReply>(
            packet, [](lsp::PacketConnectionReply r) -> ServerMessage {
                if (r.status == lsp::PacketConnectionReply::status_accepted) {
                    return sm::ConnectionRequestSuccess{r.packet_sequence_id};
                }
                return sm::ConnectionRequestError{vosk_game_common::ConnectionRequestError::Failed};
            });
    case lsp::PacketServerLoginReply::command:
        return protocol::decode_message<lsp::PacketServerLoginReply>(
            packet, [](lsp::PacketServerLoginReply r) -> ServerMessage {
                if (r.result == 0) {
                    // The reply was passed by value, so its server list can be moved out instead
                    // of copied.
                    return sm::LoginSuccess{std::move(r.servers)};
                }
                return sm::LoginError{login_error(r.result)};
            });
    case lsp::PacketServerChannelList::command:
        return protocol::decode_message<lsp::PacketServerChannelList>(
            packet, [](lsp::PacketServerChannelList r) -> ServerMessage {
                // An empty channel list is read as the answer to an unknown server id, and that id
                // goes back in the error.
                if (r.channels.empty()) {
                    return sm::ChannelListError{{vosk_game_common::ChannelListError::InvalidServerId{r.server_id}}};
                }
                return sm::ChannelList{r.server_id, std::move(r.channels)};
            });
    case lsp::PacketServerSelectServer::command:
        return protocol::decode_message<lsp::PacketServerSelectServer>(
            packet, [](lsp::PacketServerSelectServer r) -> ServerMessage {
                using vosk_game_common::JoinServerError;
                if (r.result == 0) {
                    // Token and seed must be kept by the receiver: the world connection is built
                    // with the seed and presents the token in its first request.
                    return sm::JoinServerSuccess{r.login_token, r.packet_codec_seed, std::move(r.ip), r.port};
                }
                // Only result 3 blames the channel. Every other non-zero code, for example 1 or 7,
                // is reported as an invalid server id.
                return sm::JoinServerError{r.result == 3 ? JoinServerError::InvalidChannelId
                                                         : JoinServerError::InvalidServerId};
            });
    default:
        // An unknown command is a normal value of the result, not a decoding error.
        return protocol::IncomingMessage(protocol::UnhandledPacket{});
    }
}

protocol::ProtocolTables tables() {
    return {"LoginClient", "vosk_offline_client::protocol::zarn::login_client", &translate_message, &translate_packet};
}

} // namespace login_client

} // namespace vosk_client
