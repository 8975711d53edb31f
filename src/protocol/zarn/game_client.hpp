#pragma once

// The game (zone) server's connection task: `ClientMessage` values become game-client packets and
// the game server's packets become `ServerMessage` values. Built on the main thread, run on the
// network thread (see connection_loop.hpp). Holds no game state.

#include <cstdint>

#include <asio/ip/tcp.hpp>

#include "engine/tasks/channel.hpp"
#include "src/protocol/zarn/connection_loop.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_client {

class GameClient final : public protocol::TableProtocolClient {
public:
    // Uses the codec of `packet_codec_seed`, handed out by the world server with the character.
    GameClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
               std::uint32_t packet_codec_seed, engine::Sender<vosk_game_common::ServerMessage> server_message_tx,
               engine::Receiver<vosk_game_common::ClientMessage> client_message_rx);
};

namespace game_client {

inline constexpr std::string_view log_target = "vosk_offline_client::protocol::zarn::game_client";

// The one packet a request becomes; `UnimplementedMessage` for a request the game server does not
// take (the login and world vocabulary, two clan requests); an error naming the field when a value
// does not fit its wire field.
[[nodiscard]] protocol::OutgoingPacket translate_message(const vosk_game_common::ClientMessage& message);

// The message a game-server packet becomes; `NoMessage` for a quest result that needs no answer and
// for the repair-by-item reply (logged here); `UnhandledPacket` for a command without a handler. A
// packet its reader refuses gives the reader's error.
[[nodiscard]] vosk_network_common::PacketResult<protocol::IncomingMessage>
translate_packet(const vosk_network_common::Packet& packet);

[[nodiscard]] protocol::ProtocolTables tables();

} // namespace game_client

} // namespace vosk_client
