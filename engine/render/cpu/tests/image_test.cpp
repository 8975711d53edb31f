/*
 * Checks the byte size of single image levels and the test that a whole mip chain has the sizes
 * its format, dimensions and layer count call for.
 */
#include "engine/render/cpu/image.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(Image, level_sizes_follow_the_format_and_round_blocks_up) {
    struct Case {
        ImageFormat format;
        std::uint32_t width;
        std::uint32_t height;
        std::uint64_t bytes;
    };
    // BC1 at 5×4 is two blocks of 8 bytes, and BC3 at 8×5 is 2 by 2 blocks of 16.
    const Case cases[] = {
        {ImageFormat::Rgba8, 3, 2, 24},   {ImageFormat::Rgba8Srgb, 1, 1, 4}, {ImageFormat::Rgba16F, 2, 2, 32},
        {ImageFormat::Rgba32F, 2, 1, 32}, {ImageFormat::Bc1, 1, 1, 8},       {ImageFormat::Bc1, 5, 4, 16},
        {ImageFormat::Bc2, 4, 4, 16},     {ImageFormat::Bc3, 8, 5, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image_level_size(c.format, c.width, c.height), c.bytes) << c.width << "x" << c.height;
    }
}

TEST(Image, mip_chains_are_checked_for_every_layer) {
    Image image{4, 2, 3, true, ImageFormat::Rgba8, {}, {}};
    image.mips = {ImageLevel(4 * 2 * 4 * 3), ImageLevel(2 * 1 * 4 * 3), ImageLevel(1 * 1 * 4 * 3)};
    EXPECT_TRUE(has_consistent_mips(image));
    // Level 1 needs 24 bytes for its three layers; 23 must fail.
    image.mips[1].pop_back();
    EXPECT_FALSE(has_consistent_mips(image));
}

} // namespace
