#pragma once

// Queues a message for the game server when there is a game connection; without one it is dropped.
// The connection is shared read-only between systems; a copy of its sender feeds the same channel.

#include "engine/ecs/system_param.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

inline void send_game_message(const engine::MaybeRead<GameConnection>& connection,
                              vosk_game_common::ClientMessage message) {
    if (connection) {
        auto sender = connection->client_message_tx;
        (void)sender.send(std::move(message));
    }
}

} // namespace vosk_client
