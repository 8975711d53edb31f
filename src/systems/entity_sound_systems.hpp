#pragma once

// What entities and zones sound like: motion-frame sounds, game-event sounds, idle NPC speech,
// vehicle engines and the zone's music.

namespace engine {
class App;
}

namespace vosk_client {

void register_entity_sound_systems(engine::App& app);

} // namespace vosk_client
