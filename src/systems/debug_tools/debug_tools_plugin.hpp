#pragma once

// The debug tools (a subsystem plugin of the client assembly): the debug menu, the free camera, the
// entity inspector window, the debug drawing window and systems, the two viewer modes and the browsers.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct DebugToolsPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
