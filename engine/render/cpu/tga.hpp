#pragma once

// TGA decoding to RGBA8 with one level. True-colour images of 24 or 32 bits without a colour map,
// raw or run-length encoded, are decoded here: rows and runs are copied with the channel swap (raw
// rows at about the speed of copying the bytes; run-length data sixteen pixels at a time, bounded
// by the step from one packet header to the next when packets are short). Every other TGA goes
// through stb_image (`decode_with_stb`), which this matches pixel for pixel and error for error:
// the same checks run first, the rows are flipped unless the descriptor says top-down, the
// right-to-left bit and the alpha-bit count are ignored, and a 24-bit image gets alpha 255.
// Thread-safe.

#include <cstdint>
#include <span>

#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/masked_pixels.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

// `instructions` limits the vector code of true-colour data (for proving and timing each compiled
// copy).
[[nodiscard]] vosk_core::Result<Image>
decode_tga(std::span<const std::uint8_t> bytes,
           PixelConverter::Instructions instructions = PixelConverter::Instructions::Best);

// Whether `decode_tga` decodes these bytes itself rather than through stb_image.
[[nodiscard]] bool tga_is_true_colour(std::span<const std::uint8_t> bytes) noexcept;

} // namespace engine
