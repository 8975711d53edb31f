#pragma once

// Building one 2D array image from many images, the way the terrain tiles and the water frames
// are drawn (one texture, one layer per image).
//
// Layer i of the result is layers[i]; a null entry (an image that is absent or failed) becomes a
// white layer. When every present image has the same format, size and mip count, the layers keep
// their bytes (block-compressed images stay compressed, mips included). Otherwise every image is
// decoded to RGBA8, resized to the size of the first present image and given a full mip chain.
// With no image present the result is 1×1 white. The sampler is the default one; callers set their
// own. Pure function; it may take a while for many large layers (decoding and resizing).

#include <cstdint>
#include <span>

#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

// Errors: no layers, a floating-point image, an image whose levels do not match its size.
[[nodiscard]] vosk_core::Result<Image> build_image_array(std::span<const Image* const> layers);

// `pixels` (RGBA8, `width` × `height`) resized to `new_width` × `new_height`.
[[nodiscard]] ImageLevel resize_rgba8(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                      std::uint32_t new_width, std::uint32_t new_height);

} // namespace engine
