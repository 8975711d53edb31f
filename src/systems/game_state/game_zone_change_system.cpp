/*
 * Turns each zone announcement into a join request on the game connection, with no state of its
 * own.
 */
#include "src/systems/game_state/game_zone_change_system.hpp"

#include "src/resources/send_server_message.hpp"

namespace vosk_client {

void game_zone_change_system(engine::EventIn<ZoneEvent> zone_events, engine::MaybeRead<GameConnection> connection) {
    // The request has no fields, so the event's contents go unread and just its arrival counts.
    for ([[maybe_unused]] const ZoneEvent& loaded : zone_events.read()) {
        send_server_message(connection,
                            vosk_game_common::ClientMessage{vosk_game_common::client_message::JoinZoneRequest{}});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::game_zone_change_system)
