#pragma once

// Registers the debug browsers over the game databases, the effect files and the dialog layouts.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_debug_browser_systems(engine::App& app);

} // namespace vosk_client
