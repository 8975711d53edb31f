#pragma once

// Conversation scripting: inserts the constants and the two host-function tables that scripts
// call, once at start-up. Resources inserted before the plugin is added win.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct VoskScriptingPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
