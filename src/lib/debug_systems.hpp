#pragma once

// Registers the debug tools: the debug menu, the free camera, the entity inspector window, the
// debug drawing window and systems, the two viewer modes and the browsers.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_debug_systems(engine::App& app);

} // namespace vosk_client
