#pragma once

// The game window as the graphics settings ask for it: an ordinary window of the configured size,
// or a borderless window covering the monitor (requested at 1920 x 1080); vsync unless disabled;
// scale factor 1 with no override.

#include "engine/window/window.hpp"
#include "src/settings/config.hpp"

namespace vosk_client {

inline constexpr const char* game_window_title = "vosk-offline-client";

[[nodiscard]] engine::Window game_window(const GraphicsConfig& graphics);

} // namespace vosk_client
