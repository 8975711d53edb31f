#pragma once

// The game side's ends of one server connection: `LoginConnection`, `WorldConnection` and
// `GameConnection`, at most one of each. `server_message_rx` is drained without blocking once per
// frame; a disconnected channel means the connection task has ended. Removing the resource closes
// `client_message_tx`, which ends the task: that is how the game side closes a connection.
// Main thread only; the channels themselves are thread-safe.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/tasks/channel.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {

// What the client asked the server for when it ends the session itself: a logout (the program then
// ends) or a return to character selection (the world server's answer then opens it).
enum class Leaving : std::uint8_t { No, Logout, CharacterSelect };

template <class Kind>
struct ServerConnection {
    // Sends the connection's first message, `first_request`, at once.
    ServerConnection(engine::Sender<vosk_game_common::ClientMessage> client_message_tx_,
                     engine::Receiver<vosk_game_common::ServerMessage> server_message_rx_,
                     vosk_game_common::client_message::ConnectionRequest first_request)
        : server_message_rx(std::move(server_message_rx_)), client_message_tx(std::move(client_message_tx_)) {
        (void)client_message_tx.send(vosk_game_common::ClientMessage{std::move(first_request)});
    }

    engine::Receiver<vosk_game_common::ServerMessage> server_message_rx;
    engine::Sender<vosk_game_common::ClientMessage> client_message_tx;
    // Set by whoever asks the server to end the session, so that the end of the connection that
    // follows is not reported as a fault.
    Leaving leaving = Leaving::No;
    // Set once the server has handed the client on to the next server: the connection has done its
    // work, and its end (a login server may close it at once) is no fault.
    bool handed_over = false;
};

struct LoginConnectionKind {};
struct WorldConnectionKind {};
struct GameConnectionKind {};

using LoginConnection = ServerConnection<LoginConnectionKind>;
using WorldConnection = ServerConnection<WorldConnectionKind>;
using GameConnection = ServerConnection<GameConnectionKind>;

// The login server's connection request: token 0 and the digest form of an empty password.
[[nodiscard]] inline vosk_game_common::client_message::ConnectionRequest login_connection_request() {
    return {0, vosk_game_common::Password{vosk_game_common::Password::Md5{""}}};
}

// A world or game server's connection request: the token the previous server handed out and the
// account's password.
[[nodiscard]] inline vosk_game_common::client_message::ConnectionRequest connection_request(std::uint32_t login_token,
                                                                                            std::string password) {
    return {login_token, vosk_game_common::Password{vosk_game_common::Password::Plaintext{std::move(password)}}};
}

} // namespace vosk_client
