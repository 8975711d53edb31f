#pragma once

// Dispatches one game-server message by its kind. Login- and world-server replies are logged as
// unexpected, the kinds without client behaviour as unimplemented, and a cast start is ignored;
// every other kind goes to its handler.

#include "src/systems/game_connection/game_message_context.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {

// What the drain does after a message.
enum class DrainStep { Continue, LoggedOut, ConnectionLost };

DrainStep dispatch_server_message(GameMessageContext& context, vosk_game_common::ServerMessage message);

} // namespace vosk_client
