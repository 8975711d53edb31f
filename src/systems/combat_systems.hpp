#pragma once

// Where the combat and stat systems run (part of the client assembly): the combat chain every frame
// in any state, in the order animation frames, projectile spawning, projectile flight, pending
// skill effects, hits, pending damage, damage numbers; the stat, item-use and entity-event systems
// in the game state. Every system that requests effects runs before the effect spawning, so its
// effects appear in the same frame (the effect systems must be registered too). Main thread only.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_combat_systems(engine::App& app);

} // namespace vosk_client
