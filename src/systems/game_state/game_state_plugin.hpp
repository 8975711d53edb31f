#pragma once

// The systems that glue the game view to the rest of the client (a subsystem plugin of the client
// assembly): its entry and exit, the zone-load report, the clan updates, quest triggers and zone
// event objects' system functions.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct GameStatePlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
