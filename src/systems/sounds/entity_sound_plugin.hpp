#pragma once

// What entities and zones sound like (a subsystem plugin of the client assembly): motion-frame
// sounds, game-event sounds, idle NPC speech, vehicle engines and the zone's music, with the events
// they read and send. Motion-frame events come from `VoskAnimationPlugin`. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct EntitySoundPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
