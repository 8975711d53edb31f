#pragma once

// The world clock, the zone's time of day with its lighting, and the sun's shadow around the
// player, in every application state.

namespace engine {
class App;
}

namespace vosk_client {

void register_time_of_day_systems(engine::App& app);

} // namespace vosk_client
