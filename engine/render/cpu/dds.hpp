#pragma once

// Our DDS reader. BC1 (DXT1, with or without 1-bit alpha), BC2 (DXT3) and BC3 (DXT5) keep their
// blocks; the uncompressed RGB(A) layouts of 16, 24 and 32 bits and the 8- and 16-bit luminance
// and luminance-alpha layouts are decoded to RGBA8 (a channel of n bits becomes
// (v × 255 + (2ⁿ − 1) / 2) / (2ⁿ − 1); no alpha mask or no alpha flag gives 255). The mip chain is
// read as the header counts it (0 counts as 1), full or cut short. Cube maps, volume textures, DX10
// headers and other formats are errors.
//
// Every size, count and offset of the header is checked against the bytes before use; the error
// names the fault. The result leaves colour space to the user (RGBA8, never RGBA8 sRGB).

#include <cstdint>
#include <span>

#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/masked_pixels.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

// `instructions` limits the vector code of the uncompressed layouts (for proving and timing each
// compiled copy).
[[nodiscard]] vosk_core::Result<Image>
decode_dds(std::span<const std::uint8_t> bytes,
           PixelConverter::Instructions instructions = PixelConverter::Instructions::Best);

} // namespace engine
