// Requests into packets: picks the encoder of the request's kind.

#include "src/protocol/zarn/game_client.hpp"
#include "src/protocol/zarn/game_client_outgoing_parts.hpp"

namespace vosk_client {

namespace game_client_outgoing {

// A request with no encoder in game_client_outgoing_parts.hpp is one the game connection does not
// send.
template <class Request>
protocol::UnimplementedMessage encode(const Request& /*request*/) {
    return {};
}

} // namespace game_client_outgoing

namespace {

protocol::OutgoingPacket outgoing(game_client_outgoing::Encoded packet) {
    if (!packet) {
        return std::move(packet.error());
    }
    return std::move(*packet);
}

protocol::OutgoingPacket outgoing(protocol::UnimplementedMessage unsent) {
    return unsent;
}

} // namespace

protocol::OutgoingPacket game_client::translate_message(const vosk_game_common::ClientMessage& message) {
    return std::visit([](const auto& request) { return outgoing(game_client_outgoing::encode(request)); },
                      message.value);
}

} // namespace vosk_client
