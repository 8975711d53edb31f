#pragma once

// Stand-in: the reflected game types for the entity inspector and its picking system. For now it
// only creates the `DebugInspector` resource (unless the world holds one).

#include "engine/app/app.hpp"
#include "engine/app/plugin.hpp"
#include "src/resources/debug_inspector.hpp"

namespace vosk_client {

struct DebugInspectorPlugin final : engine::Plugin {
    void build(engine::App& app) override { app.init_resource<DebugInspector>(); }
};

} // namespace vosk_client
