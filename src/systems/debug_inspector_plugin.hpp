#pragma once

// Stand-in: the reflected game types for the entity inspector and its picking system. It registers nothing yet.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct DebugInspectorPlugin final : engine::Plugin {
    void build(engine::App& /*app*/) override {}
};

} // namespace vosk_client
