#pragma once

// The platform window table: entity → SDL window (and, for the primary window, its OpenGL 4.5
// core context), with the state last applied to each. A main-thread-only resource; SDL is a
// library global, so only the runner's thread may touch it. In headless apps the table stays
// inactive and empty: `find` answers null and `video_modes` none.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/window/window.hpp"
#include "vosk-core/src/expected.hpp"

struct SDL_Window;

namespace engine {

struct VideoMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bit_depth = 0;
    std::uint32_t refresh_rate_millihertz = 0;

    bool operator==(const VideoMode&) const = default;
};

class SdlWindows {
public:
    static constexpr bool main_thread_only = true;

    SdlWindows();
    SdlWindows(SdlWindows&&) noexcept;
    SdlWindows& operator=(SdlWindows&&) noexcept;
    ~SdlWindows();

    // Null when the entity has no native window.
    [[nodiscard]] SDL_Window* find(Entity window) const noexcept;
    // The SDL GL context (an SDL_GLContext) of the window, null when it has none.
    [[nodiscard]] void* gl_context(Entity window) const noexcept;
    [[nodiscard]] std::optional<Entity> entity_of(std::uint32_t sdl_window_id) const noexcept;
    // drawable pixels ÷ window units of the native window (1 when there is none).
    [[nodiscard]] float platform_scale_factor(Entity window) const noexcept;
    // Every video mode of the monitor that holds the window; none without a native window.
    [[nodiscard]] std::optional<std::vector<VideoMode>> video_modes(Entity window) const;
    // Where the window asks for vsync and the platform refused it, the time a frame should take:
    // the display's refresh period, or a 60th of a second when the display does not tell. None
    // when the swaps wait for the display, or the window asks for immediate presentation.
    [[nodiscard]] std::optional<std::chrono::nanoseconds> unsynced_frame_interval(Entity window) const;

    // ---- Used by the runner and WindowSet::Apply ----

    // Whether SDL video is up (set by the runner).
    [[nodiscard]] bool active() const noexcept;
    void set_active(bool active) noexcept;

    // Creates the native window; with `gl_context`, also a GL 4.5 core context made current.
    // Writes the platform scale factor and the actual size back into `window`.
    vosk_core::Result<void> create(Entity entity, Window& window, bool gl_context);
    // Passes the differences from the last applied state to SDL; carries out a cursor warp.
    void apply(Entity entity, Window& window);
    // The platform changed the size; remembered so that Apply does not send it back.
    void note_resized(Entity entity, std::uint32_t physical_width, std::uint32_t physical_height);
    void destroy(Entity entity);
    // Every window, context and cursor freed.
    void destroy_all();
    // Entities with a native window.
    [[nodiscard]] std::vector<Entity> entities() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
