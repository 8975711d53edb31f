#pragma once

// Decoding of the block-compressed formats (BC1 = DXT1, BC2 = DXT3, BC3 = DXT5) to RGBA8, for the
// places that need pixels on the CPU (array textures of mixed formats, tests). The GPU samples
// these formats itself. Rules, on colours expanded from RGB565 by bit replication:
//   BC1: c0 > c1 gives four colours, c2 = (2c0 + c1 + 1) / 3 and c3 = (c0 + 2c1 + 1) / 3, all
//        opaque; otherwise three colours, c2 = (c0 + c1 + 1) / 2, and c3 is transparent black.
//   BC2 and BC3 colour blocks always use the four-colour rule.
//   BC2 alpha: one 4-bit value per texel, times 17.
//   BC3 alpha: a0 > a1 gives a0, a1 and six steps ((7 - i) a0 + i a1 + 3) / 7; otherwise four
//        steps ((5 - i) a0 + i a1 + 2) / 5, then 0 and 255.
// Texels outside a level whose side is not a multiple of 4 are dropped. Pure functions.

#include <cstdint>
#include <span>

#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

// The 16 texels (row by row, RGBA8) of one block of `format` (Bc1, Bc2 or Bc3).
void decode_bc_block(ImageFormat format, const std::uint8_t* block, std::uint8_t out[64]) noexcept;

// One level of `width` × `height` texels; `blocks` holds exactly image_level_size bytes.
[[nodiscard]] ImageLevel decode_bc_level(ImageFormat format, std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> blocks);

// The image as RGBA8 with every level and layer (an RGBA8 image is returned as it is). Errors:
// float formats, levels that do not match the size.
[[nodiscard]] vosk_core::Result<Image> decompress_image(const Image& image);

[[nodiscard]] constexpr bool is_block_compressed(ImageFormat format) noexcept {
    return format == ImageFormat::Bc1 || format == ImageFormat::Bc2 || format == ImageFormat::Bc3;
}

} // namespace engine
