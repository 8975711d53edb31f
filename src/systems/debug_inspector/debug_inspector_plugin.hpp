#pragma once

// The entity inspector's plugin, added in every mode: the `DebugInspector` resource (unless the
// world holds one), the picking system (Update, every state) and the game's component types in the
// reflection registry, in their fixed order, followed by the framework's own types that the
// inspector shows (transforms, visibility, cameras, lights).

#include "engine/app/app.hpp"
#include "engine/app/plugin.hpp"

namespace vosk_client {

struct DebugInspectorPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
