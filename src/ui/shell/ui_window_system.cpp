/*
 * Links the configuration and the primary window in both directions: a start-up step writes the
 * monitor's sizes into the configuration, and an update step writes the configured mode into the
 * window component. Both return without effect when the configuration or the window is absent.
 */
#include "src/ui/shell/ui_window_system.hpp"

#include <algorithm>
#include <optional>

#include "vosk-core/src/log.hpp"

namespace vosk_client {

std::vector<std::pair<std::uint32_t, std::uint32_t>> distinct_resolutions(std::span<const engine::VideoMode> modes) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    sizes.reserve(modes.size());
    for (const engine::VideoMode& mode : modes) {
        sizes.emplace_back(mode.width, mode.height);
    }
    // `std::unique` drops only equal neighbours, so the sort must come first: 1920 × 1080, 1280 ×
    // 720, 1920 × 1080 becomes 1280 × 720, 1920 × 1080.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

void init_window_system(engine::MaybeWrite<Config> config,
                        engine::Query<engine::Data<engine::Entity>, engine::With<engine::PrimaryWindow>> primary,
                        engine::MaybeRead<engine::SdlWindows> native) {
    auto window = primary.single();
    std::optional<std::vector<engine::VideoMode>> modes;
    if (window && native) {
        modes = native->video_modes(*window);
    }
    if (!config) {
        return;
    }
    if (!modes) {
        vosk_core::logger("vosk_offline_client::ui::window").warn("Window not found");
        return;
    }
    config->graphics.monitor_resolutions = distinct_resolutions(*modes);
}

void ui_window_system(engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>> primary,
                      engine::MaybeRead<Config> config) {
    auto window = primary.single();
    if (!window || !config) {
        return;
    }
    auto& tracked = *window;
    // The comparisons read through this reference; `tracked->` is used only once a difference is
    // found.
    const engine::Window& current = tracked.get();
    // Compared first, so that an unchanged setting leaves the component unmarked and unallocated.
    const bool windowed = std::holds_alternative<GraphicsModeConfig::Window>(config->graphics.mode.value);
    if (windowed) {
        const auto& size = std::get<GraphicsModeConfig::Window>(config->graphics.mode.value);
        // A copy, so that whatever `set` does not touch stays equal and cannot count as a change.
        engine::WindowResolution wanted = current.resolution;
        wanted.set(size.width, size.height);
        if (current.mode != engine::WindowMode::Windowed || !(wanted == current.resolution)) {
            tracked->mode = engine::WindowMode::Windowed;
            tracked->resolution = wanted;
        }
    } else if (current.mode != engine::WindowMode::BorderlessFullscreen) {
        // The resolution is left alone here; the windowed branch sets it again on the way back if
        // it differs.
        tracked->mode = engine::WindowMode::BorderlessFullscreen;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::init_window_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_window_system)
