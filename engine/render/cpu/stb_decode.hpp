#pragma once

// TGA, PNG and BMP decoding through stb_image (libstb), always to RGBA8 with one level. The
// decoder is picked by the caller's format, and the bytes must be of that format: stb_image would
// otherwise take any format it knows. The size is checked against the image limits before any
// pixel is decoded. Thread-safe (stb_image keeps no state we change).

#include <cstdint>
#include <span>

#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

enum class StbFormat : std::uint8_t { Tga, Png, Bmp };

[[nodiscard]] vosk_core::Result<Image> decode_with_stb(StbFormat format, std::span<const std::uint8_t> bytes);

} // namespace engine
