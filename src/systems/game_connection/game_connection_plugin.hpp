#pragma once

// The game server's messages (a subsystem plugin of the client assembly): the game connection
// system in the pre-update stage of every frame, so server state is in place before any game system
// of the frame runs; the server-entity list and the events the messages turn into. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct GameConnectionPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
