/*
 * Checks PixelConverter, which turns pixels described by channel masks into RGBA8. The first test
 * takes the plain conversion as its reference and holds the faster paths to it byte for byte, for
 * each instruction set that can be asked for. The second compares against fixed numbers, since
 * agreement between paths alone would not show a wrong scale.
 */
#include "engine/render/cpu/masked_pixels.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace engine;
using Bytes = std::vector<std::uint8_t>;
using Path = PixelConverter::Path;

// Every value of a 16-bit pixel, or for wider pixels a few thousand random ones; an odd count, so
// that the vector paths end in a partial step.
Bytes pixels_of(std::uint32_t bytes) {
    Bytes out;
    if (bytes <= 2) {
        for (std::uint32_t v = 0; v < (1u << (8 * bytes)); ++v) {
            for (std::uint32_t b = 0; b < bytes; ++b) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
            }
        }
        // One-byte pixels get 257 pixels in all, the last being 0x5A; two-byte pixels get 65537,
        // the last made of 0x5A and 0xA5.
        out.push_back(0x5A); // one more pixel, or a partial step
        out.resize(out.size() + bytes - 1, 0xA5);
        return out;
    }
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    out.resize(std::size_t{4099} * bytes);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(rng());
    }
    return out;
}

TEST(PixelConverter, every_path_converts_exactly_as_the_plain_conversion) {
    struct Case {
        const char* name;
        MaskLayout layout;
        Path path;
    };
    // Masks are in the order red, green, blue, alpha, and the flag marks luminance layouts, whose
    // grey is in the first mask. Channels that are whole bytes of a 3- or 4-byte pixel take the
    // shuffle, and small pixels with channels of at most 8 bits take the lanes. Wider channels, or
    // 8-bit ones that start inside a byte such as 0xFF0, are left to the plain loop.
    const Case cases[] = {
        {"argb8888", {4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false}, Path::ByteShuffle},
        {"xrgb8888", {4, {0xFF0000, 0xFF00, 0xFF, 0}, false}, Path::ByteShuffle},
        {"abgr8888", {4, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, false}, Path::ByteShuffle},
        {"alpha in the low byte", {4, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, false}, Path::ByteShuffle},
        {"rgb888", {3, {0xFF0000, 0xFF00, 0xFF, 0}, false}, Path::ByteShuffle},
        {"rgb565", {2, {0xF800, 0x07E0, 0x001F, 0}, false}, Path::Lanes16},
        {"argb1555", {2, {0x7C00, 0x03E0, 0x001F, 0x8000}, false}, Path::Lanes16},
        {"argb4444", {2, {0x0F00, 0x00F0, 0x000F, 0xF000}, false}, Path::Lanes16},
        {"rgb332 and 7-bit alpha", {2, {0xE0, 0x1C, 0x03, 0x7F00}, false}, Path::Lanes16},
        {"a8l8", {2, {0xFF, 0, 0, 0xFF00}, true}, Path::Lanes16},
        {"l8", {1, {0xFF, 0, 0, 0}, true}, Path::Lanes16},
        {"a4l4", {1, {0x0F, 0, 0, 0xF0}, true}, Path::Lanes16},
        {"l16", {2, {0xFFFF, 0, 0, 0}, true}, Path::Plain},
        {"a2rgb10", {4, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, false}, Path::Plain},
        {"rgb of shifted bytes", {4, {0xFF00000, 0xFF000, 0xFF0, 0}, false}, Path::Plain},
    };
    for (const Case& c : cases) {
        for (const auto instructions : {PixelConverter::Instructions::Best, PixelConverter::Instructions::Avx512,
                                        PixelConverter::Instructions::Avx2, PixelConverter::Instructions::Baseline}) {
            const PixelConverter convert(c.layout, instructions);
            // The path follows from the layout alone and must not change with the instruction set.
            EXPECT_EQ(convert.path(), c.path) << c.name;
            const Bytes src = pixels_of(c.layout.bytes);
            const std::size_t count = src.size() / c.layout.bytes;
            // The two buffers start with different fills, so a byte that either conversion leaves
            // unwritten shows up as a mismatch.
            Bytes fast(count * 4, 0xEE);
            Bytes plain(count * 4, 0x11);
            convert(count, src.data(), fast.data());
            convert.plain(count, src.data(), plain.data());
            ASSERT_EQ(fast, plain) << c.name << " instructions " << static_cast<int>(instructions);
            // Output not on a cache line (the lanes path lines up its stores first), or not even on
            // a pixel.
            for (const std::size_t offset : {20u, 1u}) {
                Bytes shifted(count * 4 + offset, 0xEE);
                convert(count, src.data(), shifted.data() + offset);
                ASSERT_EQ(Bytes(shifted.begin() + static_cast<std::ptrdiff_t>(offset), shifted.end()), plain)
                    << c.name << " instructions " << static_cast<int>(instructions) << " offset " << offset;
            }
        }
    }
}

TEST(PixelConverter, scales_each_channel_to_eight_bits_with_rounding) {
    // RGB565 white, black, and 1 in each channel: 1 of 31 is 8, 1 of 63 is 4.
    const Bytes src{0xFF, 0xFF, 0x00, 0x00, 0x21, 0x08};
    Bytes out(12);
    // Pixels are little-endian: the bytes 0x21, 0x08 form 0x0821, which has the lowest bit of each
    // channel set.
    PixelConverter({2, {0xF800, 0x07E0, 0x001F, 0}, false})(3, src.data(), out.data());
    EXPECT_EQ(out, (Bytes{255, 255, 255, 255, 0, 0, 0, 255, 8, 4, 8, 255}));
}

} // namespace
