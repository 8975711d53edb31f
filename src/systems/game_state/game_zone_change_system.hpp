#pragma once

// Tells the game server that a zone has finished loading: one join request per loaded zone. Without
// a game connection the announcements are consumed and nothing is sent.

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/zone_event.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

void game_zone_change_system(engine::EventIn<ZoneEvent> zone_events, engine::MaybeRead<GameConnection> connection);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::game_zone_change_system)
