#pragma once

// Stand-in: the client's materials, pipelines, zone lighting, sky, particles, damage digits,
// trails and world-space UI. For now it registers only the material stores: damage digits (which
// start-up fills), terrain, water and sky (which the zone spawner fills).

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct VoskRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
