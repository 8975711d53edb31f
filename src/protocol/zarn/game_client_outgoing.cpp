// Requests into packets: picks the encoder of the request's kind.

#include "src/protocol/zarn/game_client.hpp"
#include "src/protocol/zarn/game_client_outgoing_parts.hpp"

namespace vosk_client {

protocol::OutgoingPacket game_client::translate_message(const vosk_game_common::ClientMessage& message) {
    return std::visit(
        [](const auto& request) -> protocol::OutgoingPacket {
            if constexpr (requires { game_client_outgoing::encode(request); }) {
                auto packet = game_client_outgoing::encode(request);
                if (!packet) {
                    return std::move(packet.error());
                }
                return std::move(*packet);
            } else {
                return protocol::UnimplementedMessage{};
            }
        },
        message.value);
}

} // namespace vosk_client
