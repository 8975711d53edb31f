#pragma once

// The primary window's OpenGL 4.5 core context, as the GPU layer sees it. The SDL runner inserts
// this resource before the first frame, with the context current on the main thread, and swaps
// the buffers after every frame. Main-thread-only. Absent in headless apps (the GPU layer makes
// its own EGL surfaceless context there).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct SDL_Window;

namespace engine {

class World;

struct GlSurface {
    static constexpr bool main_thread_only = true;

    SDL_Window* window = nullptr;
    void* context = nullptr; // an SDL_GLContext

    // The size of the default framebuffer in pixels.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> drawable_size() const noexcept;
    bool make_current() const noexcept;
    void swap() const noexcept;
};

// Whoever keeps GL objects of the window's context (the render core) registers a release here: the
// SDL runner calls each one, in order, with the context current, before it destroys the windows, so
// no GL object outlives its context. Main-thread-only.
struct GlSurfaceReleases {
    static constexpr bool main_thread_only = true;
    std::vector<std::function<void(World&)>> releases;
};

} // namespace engine
