/*
 * Reads and writes the desktop's clipboard text through SDL, giving up early while video is down.
 */
#include "engine/window/clipboard.hpp"

#include <SDL.h>

namespace engine {

std::optional<std::string> platform_clipboard_text() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return std::nullopt;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return std::nullopt;
    }
    // SDL owns this allocation, so it is copied before being freed.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

bool set_platform_clipboard_text(std::string_view text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    // SDL expects a terminating zero, which a string_view does not guarantee.
    const std::string terminated(text);
    return SDL_SetClipboardText(terminated.c_str()) == 0;
}

} // namespace engine
