#pragma once

// The login server's connection task: `ClientMessage` values become login packets and the login
// server's packets become `ServerMessage` values. Built on the main thread, run on the network
// thread (see connection_loop.hpp).

#include <asio/ip/tcp.hpp>

#include "engine/tasks/channel.hpp"
#include "src/protocol/zarn/connection_loop.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_client {

class LoginClient final : public protocol::TableProtocolClient {
public:
    // Uses the login codec.
    LoginClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
                engine::Sender<vosk_game_common::ServerMessage> server_message_tx,
                engine::Receiver<vosk_game_common::ClientMessage> client_message_rx);
};

namespace login_client {

[[nodiscard]] protocol::OutgoingPacket translate_message(const vosk_game_common::ClientMessage& message);
[[nodiscard]] vosk_network_common::PacketResult<protocol::IncomingMessage>
translate_packet(const vosk_network_common::Packet& packet);
[[nodiscard]] protocol::ProtocolTables tables();

} // namespace login_client

} // namespace vosk_client
