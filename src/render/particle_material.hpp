#pragma once

// Stand-in: the material of a particle emitter and the emitter's drawable particles, with the
// fields the effect spawner sets; their drawing comes with the particle renderer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct ParticleRenderData {
    std::vector<engine::Vec4> positions; // centre (world, metres), rotation about the view axis (radians)
    std::vector<engine::Vec2> sizes;     // half width, half height
    std::vector<engine::Vec4> colors;    // RGBA multiplying the texture
    std::vector<engine::Vec4> textures;  // left u, top v, right u, bottom v
    std::uint8_t blend_op = 0;
    std::uint8_t src_blend_factor = 0;
    std::uint8_t dst_blend_factor = 0;
    std::uint8_t billboard_type = 0; // 0 flat in X-Z, 1 about world Y, 2 facing the camera

    ParticleRenderData() = default;
    ParticleRenderData(std::size_t capacity, std::uint8_t blend_op_code, std::uint8_t src_factor_code,
                       std::uint8_t dst_factor_code, std::uint8_t billboard)
        : blend_op(blend_op_code), src_blend_factor(src_factor_code), dst_blend_factor(dst_factor_code),
          billboard_type(billboard) {
        positions.reserve(capacity);
        sizes.reserve(capacity);
        colors.reserve(capacity);
        textures.reserve(capacity);
    }
};

struct ParticleMaterial {
    engine::Handle<engine::Image> texture;
};

} // namespace vosk_client
