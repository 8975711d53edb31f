/*
 * Computes the bytes one layer of a level takes in each format, and checks an image's mip chain
 * against those sizes.
 */
#include "engine/render/cpu/image.hpp"

#include <algorithm>

namespace engine {

std::uint64_t image_level_size(ImageFormat format, std::uint32_t width, std::uint32_t height) noexcept {
    const std::uint64_t w = width;
    const std::uint64_t h = height;
    // Partial blocks count as whole ones: 5x3 pixels take 2 × 1 blocks, 16 bytes as BC1.
    const std::uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format) {
    case ImageFormat::Rgba8:
    case ImageFormat::Rgba8Srgb:
        return w * h * 4;
    case ImageFormat::Rgba16F:
        return w * h * 8;
    case ImageFormat::Rgba32F:
        return w * h * 16;
    case ImageFormat::Bc1:
        return blocks * 8;
    case ImageFormat::Bc2:
    case ImageFormat::Bc3:
        return blocks * 16;
    }
    return 0;
}

bool has_consistent_mips(const Image& image) noexcept {
    std::uint32_t w = image.width;
    std::uint32_t h = image.height;
    // An image without levels passes, so a caller that needs one must test for it separately.
    for (const auto& level : image.mips) {
        if (level.size() != image_level_size(image.format, w, h) * image.layers) {
            return false;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return true;
}

} // namespace engine
