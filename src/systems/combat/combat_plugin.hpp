#pragma once

// Combat and stats (a subsystem plugin of the client assembly): the combat chain every frame in any
// state, in the order animation frames, projectile spawning, projectile flight, pending skill
// effects, hits, pending damage, damage numbers; the stat, item-use and entity-event systems in the
// game state; the events they read and send. Every system that requests effects runs before the
// effect spawning, so its effects appear in the same frame (`EffectPlugin` must be added too).
// Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct CombatPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
