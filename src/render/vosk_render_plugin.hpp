#pragma once

// The client's renderer, installed as one plugin: zone lighting first (the lit materials read its
// uniform), then the terrain, effect-mesh, object and water materials, the particle and damage-digit
// renderers, the sky, trails and world-space UI.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct VoskRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
