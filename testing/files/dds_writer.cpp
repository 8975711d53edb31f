/*
 * Builds DDS textures and single compressed blocks. A layout selects the pixel format, which fills
 * the header and, for uncompressed layouts, also steers how pixels are packed; block layouts go
 * through stb_dxt. solid_dds prepares a fixture with encoded mip levels, and write_dds puts a
 * header before whatever levels a fixture holds, so overridden header fields can disagree with the
 * data. The bc1, bc2 and bc3 helpers pack given endpoints and indices directly, which fixes a
 * block's exact bits where a compressor would choose its own.
 */
#include "testing/files/dds_writer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include <stb_dxt.h>

namespace vosk_testing_files {

namespace {

// For uncompressed layouts four_cc is empty and the masks place each channel; a zero mask means
// the channel is not stored.
struct PixelFormat {
    std::uint32_t flags = 0;
    std::string four_cc;
    std::uint32_t bits = 0;
    std::array<std::uint32_t, 4> masks{}; // r, g, b, a
};

PixelFormat pixel_format(DdsLayout layout) {
    constexpr std::uint32_t alpha = 0x1, four_cc = 0x4, rgb = 0x40, luminance = 0x20000;
    switch (layout) {
    case DdsLayout::Dxt1:
        return {four_cc, "DXT1", 0, {}};
    case DdsLayout::Dxt3:
        return {four_cc, "DXT3", 0, {}};
    case DdsLayout::Dxt5:
        return {four_cc, "DXT5", 0, {}};
    case DdsLayout::Argb8888:
        return {rgb | alpha, "", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    case DdsLayout::Xrgb8888:
        return {rgb, "", 32, {0xFF0000, 0xFF00, 0xFF, 0}};
    case DdsLayout::Abgr8888:
        return {rgb | alpha, "", 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}};
    case DdsLayout::Rgb888:
        return {rgb, "", 24, {0xFF0000, 0xFF00, 0xFF, 0}};
    case DdsLayout::Rgb565:
        return {rgb, "", 16, {0xF800, 0x7E0, 0x1F, 0}};
    case DdsLayout::Argb1555:
        return {rgb | alpha, "", 16, {0x7C00, 0x3E0, 0x1F, 0x8000}};
    case DdsLayout::Argb4444:
        return {rgb | alpha, "", 16, {0xF00, 0xF0, 0xF, 0xF000}};
    // Luminance uses the red mask, so encoding takes the red channel and drops green and blue.
    case DdsLayout::L8:
        return {luminance, "", 8, {0xFF, 0, 0, 0}};
    case DdsLayout::A8L8:
        return {luminance | alpha, "", 16, {0xFF, 0, 0, 0xFF00}};
    }
    return {};
}

bool is_block(DdsLayout layout) {
    return layout == DdsLayout::Dxt1 || layout == DdsLayout::Dxt3 || layout == DdsLayout::Dxt5;
}

// A channel value of 8 bits into a mask of n bits (rounded).
std::uint32_t pack(std::uint8_t v, std::uint32_t mask) {
    // A zero mask would give a shift of 32, which is undefined for a 32-bit value.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    // Adding 127 rounds to nearest: 128 into mask 0xF800 is (128 × 31 + 127) / 255 = 16, stored as
    // 0x8000.
    return ((v * max + 127) / 255) << shift;
}

Bytes encode_masked(const PixelFormat& pf, std::uint32_t w, std::uint32_t h, std::span<const std::uint8_t> px) {
    Bytes out;
    for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
        const std::uint8_t* p = px.data() + i * 4;
        std::uint32_t v =
            pack(p[0], pf.masks[0]) | pack(p[1], pf.masks[1]) | pack(p[2], pf.masks[2]) | pack(p[3], pf.masks[3]);
        // Low byte first, so Rgb888 comes out as blue, green, red.
        for (std::uint32_t b = 0; b < pf.bits / 8; ++b) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
        }
    }
    return out;
}

Bytes encode_blocks(DdsLayout layout, std::uint32_t w, std::uint32_t h, std::span<const std::uint8_t> px) {
    Bytes out;
    // Block counts round up: a 5×3 level takes 2×1 blocks.
    for (std::uint32_t by = 0; by < (h + 3) / 4; ++by) {
        for (std::uint32_t bx = 0; bx < (w + 3) / 4; ++bx) {
            std::uint8_t block[64];
            for (std::uint32_t t = 0; t < 16; ++t) { // edge texels repeat the last row or column
                const std::uint32_t x = std::min(w - 1, bx * 4 + t % 4);
                const std::uint32_t y = std::min(h - 1, by * 4 + t / 4);
                std::memcpy(block + t * 4, px.data() + (std::size_t{y} * w + x) * 4, 4);
            }
            std::uint8_t encoded[16];
            // DXT3 keeps 4-bit alphas ahead of the colour block, two texels to a byte with the
            // even one in the low half: alphas 0x80 and 0xFF give 0xF8.
            if (layout == DdsLayout::Dxt3) {
                for (int t = 0; t < 16; t += 2) {
                    out.push_back(static_cast<std::uint8_t>((block[t * 4 + 3] >> 4) | (block[t * 4 + 7] & 0xF0)));
                }
            }
            // With the alpha flag stb_dxt writes 16 bytes, otherwise 8, so only the filled part of
            // the buffer may be copied.
            stb_compress_dxt_block(encoded, block, layout == DdsLayout::Dxt5 ? 1 : 0, STB_DXT_NORMAL);
            out.insert(out.end(), encoded, encoded + (layout == DdsLayout::Dxt5 ? 16 : 8));
        }
    }
    return out;
}

} // namespace

// The pixels must be RGBA8, width × height × 4 bytes, whatever the layout. Uncompressed rows are
// packed without padding.
Bytes encode_dds_level(DdsLayout layout, std::uint32_t width, std::uint32_t height,
                       std::span<const std::uint8_t> pixels) {
    return is_block(layout) ? encode_blocks(layout, width, height, pixels)
                            : encode_masked(pixel_format(layout), width, height, pixels);
}

Bytes write_dds(const DdsFixture& dds) {
    constexpr std::uint32_t caps = 0x1, height = 0x2, width = 0x4, format = 0x1000, mip_count = 0x20000,
                            depth = 0x800000;
    const PixelFormat pf = pixel_format(dds.layout);
    const std::uint32_t levels = dds.mip_count.value_or(static_cast<std::uint32_t>(dds.levels.size()));
    // The flag follows the header's level count, not the stored levels, unless it is set
    // explicitly.
    std::uint32_t flags = caps | height | width | format | (dds.mip_count_flag.value_or(levels > 1) ? mip_count : 0);
    flags |= dds.depth ? depth : 0;
    ByteWriter w;
    w.fixed_string(dds.magic, 4).u32(dds.header_size).u32(flags).u32(dds.height).u32(dds.width);
    // This is the size of the first level alone, not of the whole chain.
    w.u32(dds.levels.empty() ? 0 : static_cast<std::uint32_t>(dds.levels[0].size()));
    w.u32(dds.depth.value_or(0)).u32(levels).zeros(44);
    const std::string four_cc = dds.four_cc.value_or(pf.four_cc);
    // Overriding the four_cc also sets the FourCC flag, 0x4, since an uncompressed layout would
    // not have it. Explicit flags replace both.
    w.u32(dds.pixel_format_size).u32(dds.pixel_format_flags.value_or(pf.flags | (dds.four_cc ? 0x4 : 0)));
    w.fixed_string(four_cc, 4).u32(dds.bit_count.value_or(pf.bits));
    for (const std::uint32_t mask : pf.masks) {
        w.u32(mask);
    }
    // The texture bit, joined by the complex and mipmap bits when the header claims more than one
    // level; mip_count_flag has no effect here.
    w.u32(0x1000 | (levels > 1 ? 0x400008 : 0)).u32(dds.caps2).u32(0).u32(0).u32(0);
    for (const Bytes& level : dds.levels) {
        w.bytes(level);
    }
    Bytes out = w.take();
    out.resize(out.size() - std::min(dds.cut, out.size()));
    return out;
}

DdsFixture solid_dds(DdsLayout layout, std::uint32_t width, std::uint32_t height, std::span<const Rgba8> level_colors,
                     std::uint32_t levels) {
    DdsFixture dds;
    dds.width = width;
    dds.height = height;
    dds.layout = layout;
    // The bit width of the longer side is the full chain down to 1×1: 256×64 has 9 levels. Asking
    // for 0 levels means all of them, and larger requests are capped.
    const auto full = static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
    levels = levels == 0 ? full : std::min(levels, full);
    std::uint32_t w = width;
    std::uint32_t h = height;
    for (std::uint32_t level = 0; level < levels; ++level) {
        // Levels past the end of the list reuse its last colour; an empty list gives opaque white.
        const Rgba8 color = level_colors.empty() ? Rgba8{255, 255, 255, 255}
                                                 : level_colors[std::min<std::size_t>(level, level_colors.size() - 1)];
        // One colour encodes every block (edge blocks repeat it too) or every pixel alike: encode one and repeat it.
        const std::uint32_t side = is_block(layout) ? 4 : 1;
        std::array<std::uint8_t, 64> texels{};
        for (std::uint32_t t = 0; t < side * side; ++t) {
            std::memcpy(texels.data() + t * 4, color.data(), 4);
        }
        const Bytes unit = encode_dds_level(layout, side, side, std::span(texels).first(std::size_t{side} * side * 4));
        // Counts whole units, rounding up: a 6×6 block level needs 4, and a 2×2 one still needs 1.
        const std::size_t count = std::size_t{(w + side - 1) / side} * ((h + side - 1) / side);
        Bytes stored(unit.size() * count);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(stored.data() + i * unit.size(), unit.data(), unit.size());
        }
        dds.levels.push_back(std::move(stored));
        // Each side stops at 1 on its own: 8×2 goes to 4×1, 2×1, then 1×1.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return dds;
}

// Texel 0 takes the lowest two bits. The endpoint order matters to a decoder: c0 > c1 selects four
// colours, otherwise three plus transparent black.
Bytes bc1_block(std::uint16_t c0, std::uint16_t c1, const std::array<std::uint8_t, 16>& indices) {
    std::uint32_t bits = 0;
    for (std::size_t t = 0; t < 16; ++t) {
        bits |= std::uint32_t{indices[t] & 3u} << (2 * t);
    }
    ByteWriter w;
    w.u16(c0).u16(c1).u32(bits);
    return w.take();
}

// Alphas are 4-bit values, 15 being opaque. The colour part must be 8 bytes, as bc1_block returns,
// to make a full 16-byte block.
Bytes bc2_block(const std::array<std::uint8_t, 16>& alphas, std::span<const std::uint8_t> color) {
    ByteWriter w;
    for (std::size_t t = 0; t < 16; t += 2) {
        w.u8(static_cast<std::uint8_t>((alphas[t] & 0xF) | ((alphas[t + 1] & 0xF) << 4)));
    }
    return w.bytes(color).take();
}

// The 3-bit indices cross byte borders, texel 2 covering bits 6 to 8, so all 48 bits are gathered
// first and then written as six bytes, lowest first.
Bytes bc3_block(std::uint8_t a0, std::uint8_t a1, const std::array<std::uint8_t, 16>& indices,
                std::span<const std::uint8_t> color) {
    std::uint64_t bits = 0;
    for (std::size_t t = 0; t < 16; ++t) {
        bits |= std::uint64_t{indices[t] & 7u} << (3 * t);
    }
    ByteWriter w;
    w.u8(a0).u8(a1);
    for (int i = 0; i < 6; ++i) {
        w.u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return w.bytes(color).take();
}

} // namespace vosk_testing_files
