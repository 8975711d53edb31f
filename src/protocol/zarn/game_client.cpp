#include "src/protocol/zarn/game_client.hpp"

#include "vosk-network-zarn/src/packet_codec.hpp"

namespace vosk_client {

GameClient::GameClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
                       std::uint32_t packet_codec_seed,
                       engine::Sender<vosk_game_common::ServerMessage> server_message_tx,
                       engine::Receiver<vosk_game_common::ClientMessage> client_message_rx)
    : server_address_(server_address), server_message_tx_(std::move(server_message_tx)),
      client_message_rx_(std::move(client_message_rx)),
      packet_codec_(vosk_network_zarn::PacketCodec::init(keys, packet_codec_seed)) {}

asio::awaitable<vosk_core::Result<void>> GameClient::run_connection() {
    return protocol::run_protocol_connection(
        game_client::tables(), protocol::ConnectionEnds{server_address_, std::move(packet_codec_),
                                                        std::move(client_message_rx_), std::move(server_message_tx_)});
}

protocol::ProtocolTables game_client::tables() {
    return {"GameClient", log_target, &translate_message, &translate_packet};
}

} // namespace vosk_client
