#pragma once

// The game window follows the configured screen mode.
// - `init_window_system` (start-up) lists the distinct sizes of the display modes of the monitor
//   that shows the primary window, ascending, as `monitor_resolutions`, so the settings window can
//   offer them. Without a native window (headless) it warns "Window not found" and the list stays
//   empty.
// - `ui_window_system` (Update, every state, no set) makes the primary window a window of the
//   configured logical size, or borderless full screen; the window layer passes on only real
//   changes, so an unchanged setting costs nothing.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/window/sdl_windows.hpp"
#include "engine/window/window.hpp"
#include "src/settings/config.hpp"

namespace vosk_client {

// The distinct (width, height) pairs of `modes`, ascending by width, then height.
[[nodiscard]] std::vector<std::pair<std::uint32_t, std::uint32_t>>
distinct_resolutions(std::span<const engine::VideoMode> modes);

void init_window_system(engine::MaybeWrite<Config> config,
                        engine::Query<engine::Data<engine::Entity>, engine::With<engine::PrimaryWindow>> primary,
                        engine::MaybeRead<engine::SdlWindows> native);

void ui_window_system(engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>> primary,
                      engine::MaybeRead<Config> config);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::init_window_system)
ENGINE_EXTERN_SYSTEM(vosk_client::ui_window_system)
