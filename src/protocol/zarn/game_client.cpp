/*
 * Joins the game connection's codec, channel ends and two translation functions into the shared
 * client base, so the constructor is all this class adds.
 */
#include "src/protocol/zarn/game_client.hpp"

#include "vosk-network-zarn/src/packet_codec.hpp"

namespace vosk_client {

// The codec is built from both keys and seed before the base exists, and the channel ends are
// moved in.
GameClient::GameClient(asio::ip::tcp::endpoint server_address, const vosk_network_zarn::PacketCodecKeys& keys,
                       std::uint32_t packet_codec_seed,
                       engine::Sender<vosk_game_common::ServerMessage> server_message_tx,
                       engine::Receiver<vosk_game_common::ClientMessage> client_message_rx)
    : TableProtocolClient(game_client::tables(),
                          protocol::ConnectionEnds{server_address,
                                                   vosk_network_zarn::PacketCodec::init(keys, packet_codec_seed),
                                                   std::move(client_message_rx), std::move(server_message_tx)}) {}

protocol::ProtocolTables game_client::tables() {
    return {"GameClient", log_target, &translate_message, &translate_packet};
}

} // namespace vosk_client
