/*
 * Forwards to SDL for the window's size, context and buffer swap; a null window gives size 0 by 0,
 * false, or no action.
 */
#include "engine/window/gl_surface.hpp"

#include <SDL.h>

namespace engine {

std::pair<std::uint32_t, std::uint32_t> GlSurface::drawable_size() const noexcept {
    int w = 0;
    int h = 0;
    if (window != nullptr) {
        SDL_GL_GetDrawableSize(window, &w, &h);
    }
    // Negative sizes become 0, as the cast would wrap them to huge values.
    return {static_cast<std::uint32_t>(w > 0 ? w : 0), static_cast<std::uint32_t>(h > 0 ? h : 0)};
}

bool GlSurface::make_current() const noexcept {
    return window != nullptr && SDL_GL_MakeCurrent(window, context) == 0;
}

void GlSurface::swap() const noexcept {
    if (window != nullptr) {
        SDL_GL_SwapWindow(window);
    }
}

} // namespace engine
