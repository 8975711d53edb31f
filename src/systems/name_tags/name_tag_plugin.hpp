#pragma once

// Name tags (a subsystem plugin of the client assembly): in Update, in every state; the health bars
// after the pending-damage and hit systems, so that a hit shows in the frame it lands, and the
// visibility after the game's mouse input, so that hover and selection show at once. Also creates
// the empty `NameTagCache`. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct NameTagPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
