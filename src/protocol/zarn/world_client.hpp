#pragma once

// The world (character) server's connection task: `ClientMessage` values become world packets and
// the world server's packets become `ServerMessage` values. Built on the main thread, run on the
// network thread (see connection_loop.hpp).

#include <cstdint>

#include <asio/ip/tcp.hpp>

#include "engine/tasks/channel.hpp"
#include "src/protocol/zarn/connection_loop.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_client {

class WorldClient final : public protocol::TableProtocolClient {
public:
    // Uses the codec of `packet_codec_seed`, handed out by the login server.
    WorldClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
                std::uint32_t packet_codec_seed, engine::Sender<vosk_game_common::ServerMessage> server_message_tx,
                engine::Receiver<vosk_game_common::ClientMessage> client_message_rx);
};

namespace world_client {

[[nodiscard]] protocol::OutgoingPacket translate_message(const vosk_game_common::ClientMessage& message);
[[nodiscard]] vosk_network_common::PacketResult<protocol::IncomingMessage>
translate_packet(const vosk_network_common::Packet& packet);
[[nodiscard]] protocol::ProtocolTables tables();

} // namespace world_client

} // namespace vosk_client
