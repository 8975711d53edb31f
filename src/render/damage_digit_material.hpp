#pragma once

// The render side of floating damage numbers: the material (one digit strip texture) and the
// per-entity quads the damage-digit pass draws. The pass itself comes with the client's render
// work. Plain values.

#include <cstddef>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct DamageDigitMaterial {
    engine::Handle<engine::Image> texture;
};

struct DamageDigitRenderData {
    std::vector<engine::Vec4> positions; // world position, and the digit's offset in digit widths
    std::vector<engine::Vec2> sizes;
    std::vector<engine::Vec4> uvs; // texture rectangle (min u, min v, max u, max v)

    DamageDigitRenderData() = default;
    // Empty lists with room for `capacity` digits.
    explicit DamageDigitRenderData(std::size_t capacity) {
        positions.reserve(capacity);
        sizes.reserve(capacity);
        uvs.reserve(capacity);
    }
};

} // namespace vosk_client
