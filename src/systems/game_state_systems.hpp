#pragma once

// The systems that glue the game view to the rest of the client: its entry and exit, the zone-load
// report, the clan updates, quest triggers and zone event objects' system functions.

namespace engine {
class App;
}

namespace vosk_client {

void register_game_state_systems(engine::App& app);

} // namespace vosk_client
