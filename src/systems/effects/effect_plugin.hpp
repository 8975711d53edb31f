#pragma once

// Effects (a subsystem plugin of the client assembly): the particle simulation, the ending of
// played-out effects, the status-effect visuals and the spawning of requested effects, every frame
// in any state, and the effect request event. The status-effect visuals run before the spawning so
// that a visual's effect appears in the frame its status effect does. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct EffectPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
