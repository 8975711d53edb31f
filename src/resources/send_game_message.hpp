#pragma once

// Queues a message for the game server when there is a game connection; without one it is dropped.

#include "src/resources/send_server_message.hpp"

namespace vosk_client {

inline void send_game_message(const engine::MaybeRead<GameConnection>& connection,
                              vosk_game_common::ClientMessage message) {
    send_server_message(connection, std::move(message));
}

} // namespace vosk_client
