/*
 * Translates the graphics settings into the window description handed to the engine, taking the
 * size and mode from whichever alternative the mode variant holds.
 */
#include "src/app/game_window.hpp"

#include <cstdint>

#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

engine::Window game_window(const GraphicsConfig& graphics) {
    engine::Window window;
    window.title = game_window_title;
    window.present_mode = graphics.disable_vsync ? engine::PresentMode::Immediate : engine::PresentMode::Fifo;
    if (const auto* windowed = std::get_if<GraphicsModeConfig::Window>(&graphics.mode.value)) {
        window.mode = engine::WindowMode::Windowed;
        // The fraction is dropped; negative sizes and NaN give 0, huge ones the largest count.
        window.resolution.set_physical(vosk_core::saturating_cast<std::uint32_t>(windowed->width),
                                       vosk_core::saturating_cast<std::uint32_t>(windowed->height));
    } else {
        // Every alternative other than `Window` ends up here, so a new mode added to the variant
        // would open borderless until it gets a branch of its own.
        window.mode = engine::WindowMode::BorderlessFullscreen;
        window.resolution.set_physical(1920, 1080);
    }
    window.resolution.set_base_scale_factor(1.0f);
    window.resolution.set_scale_factor_override(std::nullopt);
    return window;
}

} // namespace vosk_client
