#pragma once

// One mouse cursor read from a cursor group of the game's client executable. Never modified after
// loading; the pixel buffer is shared with every window cursor made from it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/window/cursor.hpp"

namespace vosk_client {

struct ExeResourceCursor {
    // Width × height × 4 bytes, top row first, each pixel B, G, R, A.
    std::shared_ptr<const std::vector<std::uint8_t>> bgra;
    std::uint32_t hotspot_x = 0;
    std::uint32_t hotspot_y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // The window cursor showing this image (sharing the pixels).
    [[nodiscard]] engine::CustomCursor custom_cursor() const {
        return engine::CustomCursor{bgra, width, height, hotspot_x, hotspot_y};
    }
};

} // namespace vosk_client
