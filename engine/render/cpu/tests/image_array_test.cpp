/*
 * Checks how build_image_array joins separate images, given as pointers, into one array image with
 * a mip chain. Inputs are made by solid, which writes a one-colour DDS file and decodes it, and
 * results are read through first_pixels, which decompresses the array and samples each layer.
 * Matching images must keep their block format; differing ones must be converted to a common
 * shape.
 */
#include "engine/render/cpu/image_array.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/cpu/bc_decode.hpp"
#include "engine/render/cpu/dds.hpp"
#include "testing/files/dds_writer.hpp"

namespace {

using namespace engine;
using vosk_testing_files::DdsLayout;
using vosk_testing_files::Rgba8;
using Bytes = std::vector<std::uint8_t>;

// A level count of 0 gives the full mip chain. The check is an EXPECT because gtest's ASSERT
// macros work only in functions that return void.
Image solid(DdsLayout layout, std::uint32_t side, Rgba8 color, std::uint32_t levels = 0) {
    const Rgba8 colors[] = {color};
    auto image = decode_dds(write_dds(vosk_testing_files::solid_dds(layout, side, side, colors, levels)));
    EXPECT_TRUE(image.has_value());
    return *image;
}

// The first pixel of each layer of a level, decoded.
std::vector<Bytes> first_pixels(const Image& array, std::size_t level) {
    auto rgba = decompress_image(array);
    EXPECT_TRUE(rgba.has_value());
    const std::uint32_t w = std::max(1u, array.width >> level);
    const std::uint32_t h = std::max(1u, array.height >> level);
    std::vector<Bytes> out;
    for (std::uint32_t layer = 0; layer < array.layers; ++layer) {
        // A level stores its layers one after another, so layer 2 of a 4×4 level starts at byte 2
        // * 4 * 4 * 4 = 128.
        const auto* p = rgba->mips[level].data() + std::size_t{layer} * w * h * 4;
        out.emplace_back(p, p + 4);
    }
    return out;
}

TEST(ImageArray, images_of_one_shape_keep_their_blocks_and_absent_layers_are_white) {
    const Image red = solid(DdsLayout::Dxt1, 8, {255, 0, 0, 255});
    const Image blue = solid(DdsLayout::Dxt1, 8, {0, 0, 255, 255});
    const Image* layers[] = {&red, nullptr, &blue};
    auto array = build_image_array(layers);
    ASSERT_TRUE(array.has_value()) << array.error().message();
    EXPECT_EQ(array->format, ImageFormat::Bc1);
    EXPECT_TRUE(array->is_array);
    EXPECT_EQ(array->layers, 3u);
    ASSERT_EQ(array->mips.size(), red.mips.size());
    EXPECT_TRUE(has_consistent_mips(*array));
    // An 8×8 BC1 level is four blocks of 8 bytes, so the first 32 bytes are the whole of layer 0.
    EXPECT_EQ(ImageLevel(array->mips[0].begin(), array->mips[0].begin() + 32), red.mips[0]);
    for (std::size_t level = 0; level < array->mips.size(); ++level) {
        EXPECT_EQ(first_pixels(*array, level),
                  (std::vector<Bytes>{{255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}}))
            << level;
    }
}

// The size comes from the first image present, red at 8×8, not from the null before it. Green is
// enlarged, blue reduced, and levels are made for the images that have just one; solid colours
// stay the same through all of that.
TEST(ImageArray, mixed_formats_and_sizes_become_rgba8_at_the_first_size_with_a_full_chain) {
    const Image red = solid(DdsLayout::Dxt5, 8, {255, 0, 0, 255}, 1);
    const Image green = solid(DdsLayout::Argb8888, 4, {0, 255, 0, 255}, 1);
    const Image blue = solid(DdsLayout::Dxt1, 16, {0, 0, 255, 255});
    const Image* layers[] = {nullptr, &red, &green, &blue};
    auto array = build_image_array(layers);
    ASSERT_TRUE(array.has_value()) << array.error().message();
    EXPECT_EQ(array->format, ImageFormat::Rgba8);
    EXPECT_EQ(array->width, 8u);
    EXPECT_EQ(array->layers, 4u);
    EXPECT_EQ(array->mips.size(), 4u); // 8, 4, 2, 1
    EXPECT_TRUE(has_consistent_mips(*array));
    const std::vector<Bytes> want{{255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    EXPECT_EQ(first_pixels(*array, 0), want);
    EXPECT_EQ(first_pixels(*array, 3), want);
}

TEST(ImageArray, all_absent_gives_white_and_no_layers_or_broken_levels_fail) {
    const Image* none[] = {nullptr, nullptr};
    auto white = build_image_array(none);
    ASSERT_TRUE(white.has_value());
    EXPECT_EQ(white->width, 1u);
    // Two layers of one white RGBA8 pixel: 2 * 4 = 8 bytes.
    EXPECT_EQ(white->mips[0], ImageLevel(8, 0xFF));
    EXPECT_FALSE(build_image_array({}).has_value());
    // A 4×4 RGBA8 level needs 64 bytes, and this one has 3.
    Image broken{4, 4, 1, false, ImageFormat::Rgba8, {ImageLevel(3, 0)}, {}};
    const Image* bad[] = {&broken};
    EXPECT_FALSE(build_image_array(bad).has_value());
}

} // namespace
