#pragma once

// Where the effect systems run (part of the client assembly): the particle simulation, the ending
// of played-out effects, the status-effect visuals and the spawning of requested effects, every
// frame in any state. The status-effect visuals run before the spawning so that a visual's effect
// appears in the frame its status effect does. Main thread only.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_effect_systems(engine::App& app);

} // namespace vosk_client
