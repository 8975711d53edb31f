/*
 * Turns BC1, BC2 and BC3 data into RGBA8 pixels. `decompress_image` checks the format and the
 * level sizes, then walks levels and layers; `decode_bc_level` splits one layer into blocks and
 * crops those at the edges; `decode_bc_block` picks the colour and alpha decoders for a single 4 ×
 * 4 block. The decoders share one 64-byte texel buffer, and colour must be written before alpha
 * because it fills all four channels.
 */
#include "engine/render/cpu/bc_decode.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Low byte first whatever the host's byte order: bytes 0x34, 0x12 give 0x1234.
std::uint16_t u16_at(const std::uint8_t* p) noexcept {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

Rgba expand_565(std::uint16_t c) noexcept {
    // Repeating the top bits in the free low bits maps the full range exactly: 31 becomes 255, 0
    // stays 0, and a 5-bit 16 becomes 128 | 4 = 132.
    const unsigned r = (c >> 11) & 0x1F;
    const unsigned g = (c >> 5) & 0x3F;
    const unsigned b = c & 0x1F;
    return {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>((b << 3) | (b >> 2)), 255};
}

Rgba mix(const Rgba& a, const Rgba& b, unsigned wa, unsigned wb) noexcept {
    const unsigned total = wa + wb;
    Rgba out{};
    for (int i = 0; i < 3; ++i) {
        // Adding half the total rounds to nearest: 255 and 0 with weights 2 and 1 give (510 + 1) /
        // 3 = 170.
        out[i] = static_cast<std::uint8_t>((wa * a[i] + wb * b[i] + total / 2) / total);
    }
    out[3] = 255;
    return out;
}

// The colour half of a block (8 bytes) into `out`, alpha left at 255 or 0 (BC1 transparent).
void decode_colors(const std::uint8_t* block, bool four_always, std::uint8_t out[64]) noexcept {
    const std::uint16_t c0 = u16_at(block);
    const std::uint16_t c1 = u16_at(block + 2);
    std::array<Rgba, 4> palette{expand_565(c0), expand_565(c1), {}, {}};
    // The order of the two raw 16-bit values selects the mode, so they are compared before
    // expansion. BC2 and BC3 set `four_always`, since their alpha is stored separately.
    if (c0 > c1 || four_always) {
        palette[2] = mix(palette[0], palette[1], 2, 1);
        palette[3] = mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = mix(palette[0], palette[1], 1, 1);
        palette[3] = {0, 0, 0, 0};
    }
    std::uint32_t indices = 0;
    // Two bits per texel, with texel 0 in the lowest bits on a little-endian host. The copy puts
    // no alignment demand on `block`.
    std::memcpy(&indices, block + 4, 4);
    for (int texel = 0; texel < 16; ++texel) {
        std::memcpy(out + texel * 4, palette[(indices >> (2 * texel)) & 3].data(), 4);
    }
}

void decode_explicit_alpha(const std::uint8_t* block, std::uint8_t out[64]) noexcept {
    for (int texel = 0; texel < 16; ++texel) {
        // Even texels take the low half of a byte, odd ones the high half: texel 5 is the high
        // half of byte 2.
        const unsigned nibble = (block[texel / 2] >> ((texel % 2) * 4)) & 0xF;
        out[texel * 4 + 3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

void decode_interpolated_alpha(const std::uint8_t* block, std::uint8_t out[64]) noexcept {
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    std::array<std::uint8_t, 8> palette{static_cast<std::uint8_t>(a0), static_cast<std::uint8_t>(a1)};
    if (a0 > a1) {
        for (unsigned i = 1; i <= 6; ++i) {
            // With a0 = 255 and a1 = 0 the first step is (6 × 255 + 3) / 7 = 219. Entries 0 and 1
            // are the end points, so the steps start at entry 2.
            palette[i + 1] = static_cast<std::uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
        }
    } else {
        for (unsigned i = 1; i <= 4; ++i) {
            palette[i + 1] = static_cast<std::uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits, too many for a 32-bit word, and some cross byte borders;
    // joining the six bytes first makes each a plain shift.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= std::uint64_t{block[2 + i]} << (8 * i);
    }
    for (int texel = 0; texel < 16; ++texel) {
        out[texel * 4 + 3] = palette[(bits >> (3 * texel)) & 7];
    }
}

} // namespace

void decode_bc_block(ImageFormat format, const std::uint8_t* block, std::uint8_t out[64]) noexcept {
    switch (format) {
    case ImageFormat::Bc2:
        // The alpha half comes first in the block, the colours 8 bytes later.
        decode_colors(block + 8, true, out);
        decode_explicit_alpha(block, out);
        return;
    case ImageFormat::Bc3:
        decode_colors(block + 8, true, out);
        decode_interpolated_alpha(block, out);
        return;
    // Any format other than Bc2 and Bc3 is read as an 8-byte BC1 block.
    default:
        decode_colors(block, false, out);
        return;
    }
}

ImageLevel decode_bc_level(ImageFormat format, std::uint32_t width, std::uint32_t height,
                           std::span<const std::uint8_t> blocks) {
    const std::size_t block_size = format == ImageFormat::Bc1 ? 8 : 16;
    // Rounded up, so a partial block counts: a width of 5 needs 2 columns.
    const std::uint32_t columns = (width + 3) / 4;
    const std::uint32_t rows = (height + 3) / 4;
    // Too little data gives a level of the right size filled with zeros, and no block is read past
    // the span's end.
    if (blocks.size() < std::size_t{columns} * rows * block_size) {
        return ImageLevel(std::size_t{width} * height * 4, 0);
    }
    ImageLevel out(std::size_t{width} * height * 4);
    std::uint8_t texels[64];
    for (std::uint32_t by = 0; by < rows; ++by) {
        for (std::uint32_t bx = 0; bx < columns; ++bx) {
            decode_bc_block(format, blocks.data() + (std::size_t{by} * columns + bx) * block_size, texels);
            // At a width of 5 the second column keeps min(4, 5 - 4) = 1 texel per row, so nothing
            // is written beyond the row.
            const std::uint32_t w = std::min(4u, width - bx * 4);
            const std::uint32_t h = std::min(4u, height - by * 4);
            for (std::uint32_t y = 0; y < h; ++y) {
                std::memcpy(out.data() + ((std::size_t{by} * 4 + y) * width + bx * 4) * 4, texels + y * 16, w * 4);
            }
        }
    }
    return out;
}

vosk_core::Result<Image> decompress_image(const Image& image) {
    if (image.format == ImageFormat::Rgba8 || image.format == ImageFormat::Rgba8Srgb) {
        return image;
    }
    if (!is_block_compressed(image.format)) {
        return std::unexpected(vosk_core::Error("floating-point images cannot be turned into 8-bit pixels"));
    }
    // The `subspan` calls below rely on this check: each level must hold `layers` × `layer_size`
    // bytes.
    if (!has_consistent_mips(image)) {
        return std::unexpected(vosk_core::Error("image levels do not match its size and format"));
    }
    Image out = image;
    out.format = ImageFormat::Rgba8;
    std::uint32_t w = image.width;
    std::uint32_t h = image.height;
    for (std::size_t level = 0; level < image.mips.size(); ++level) {
        const std::size_t layer_size = image_level_size(image.format, w, h);
        ImageLevel pixels;
        pixels.reserve(std::size_t{w} * h * 4 * image.layers);
        for (std::uint32_t layer = 0; layer < image.layers; ++layer) {
            // Layers lie one after another within a level, and the output keeps that order.
            const auto src = std::span(image.mips[level]).subspan(layer * layer_size, layer_size);
            const ImageLevel decoded = decode_bc_level(image.format, w, h, src);
            pixels.insert(pixels.end(), decoded.begin(), decoded.end());
        }
        out.mips[level] = std::move(pixels);
        // Each side halves, rounding down but not below 1: 5 × 2, then 2 × 1, then 1 × 1.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return out;
}

} // namespace engine
