#pragma once

// Registers the debug windows that show and edit the running state: zone time, zone lighting, the
// command viewer, the client entity list, the camera, the diagnostics, and the physics test.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_debug_state_windows(engine::App& app);

} // namespace vosk_client
