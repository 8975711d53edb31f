#pragma once

// Queues a message for a server when its connection exists; without one, or once the connection's
// task has ended, it is dropped. The connection is shared read-only between systems; a copy of its
// sender feeds the same channel.

#include "engine/ecs/system_param.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

template <class Kind>
void send_server_message(const engine::MaybeRead<ServerConnection<Kind>>& connection,
                         vosk_game_common::ClientMessage message) {
    if (connection) {
        auto sender = connection->client_message_tx;
        (void)sender.send(std::move(message));
    }
}

// Asks the server to end the session (`Logout`, or `ReturnToCharacterSelect`): the connection is
// marked `leaving` first, so that the end of the connection that follows is not reported as a
// fault. Without a connection nothing happens.
template <class Kind>
void send_leaving_message(engine::MaybeWrite<ServerConnection<Kind>>& connection, Leaving why) {
    namespace cm = vosk_game_common::client_message;
    if (connection && why != Leaving::No) {
        connection->leaving = why;
        auto sender = connection->client_message_tx;
        (void)sender.send(why == Leaving::Logout ? vosk_game_common::ClientMessage{cm::Logout{}}
                                                 : vosk_game_common::ClientMessage{cm::ReturnToCharacterSelect{}});
    }
}

} // namespace vosk_client
