#pragma once

// Stand-in: the motion assets, their loaders, the animation components and systems. It registers nothing yet.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct VoskAnimationPlugin final : engine::Plugin {
    void build(engine::App& /*app*/) override {}
};

} // namespace vosk_client
