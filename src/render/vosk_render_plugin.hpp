#pragma once

// The client's renderer, installed as one plugin: zone lighting first (the lit materials read its
// uniform), then the terrain, effect-mesh, object and water materials, the particle and damage-digit
// renderers, the sky, trails and world-space UI. Stand-in for the parts not built yet: the effect
// mesh, particle, damage-digit, trail and world-space UI renderers (only the damage-digit material
// store is registered, which start-up fills).

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct VoskRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
