#pragma once

// TGA, PNG and BMP decoding through stb_image (libstb), always to RGBA8 with one level. The
// decoder is picked by the caller's format, and the bytes must be of that format: stb_image would
// otherwise take any format it knows. The size is checked against the image limits before any
// pixel is decoded. Thread-safe (stb_image keeps no state we change).

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

enum class StbFormat : std::uint8_t { Tga, Png, Bmp };

struct StbImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The message of a TGA or BMP whose pixels are cut short.
inline constexpr std::string_view tga_cut_short = "TGA pixel data is cut short";

// The checks `decode_with_stb` makes before it decodes: the bytes are of the format, the header
// reads, the size is within the image limits, and (unless `stored_pixels` is false, for a decoder
// that checks them as it reads) the stored pixels of a TGA or BMP are all there.
[[nodiscard]] vosk_core::Result<StbImageSize> check_stb_image(StbFormat format, std::span<const std::uint8_t> bytes,
                                                              bool stored_pixels = true);

[[nodiscard]] vosk_core::Result<Image> decode_with_stb(StbFormat format, std::span<const std::uint8_t> bytes);

} // namespace engine
