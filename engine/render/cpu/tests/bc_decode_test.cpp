/*
 * Checks BC1, BC2 and BC3 decoding against texel values worked out by hand, from single blocks up
 * to whole levels and layered images. Blocks come from the writer helpers, and most tests give the
 * first texels the indices 0, 1, 2 and so on, so that a texel's position tells which palette entry
 * it shows. Endpoint order matters throughout, since it selects the interpolation mode.
 */
#include "engine/render/cpu/bc_decode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "testing/files/dds_writer.hpp"

namespace {

using namespace engine;
using vosk_testing_files::bc1_block;
using vosk_testing_files::bc2_block;
using vosk_testing_files::bc3_block;
using Texel = std::array<int, 4>;

// As plain numbers red is greater than blue, so passing red first gives c0 > c1 and passing blue
// first gives the opposite mode.
constexpr std::uint16_t red565 = 0xF800;
constexpr std::uint16_t blue565 = 0x001F;

// The indices wrap: a count of 4 gives 0, 1, 2, 3, 0 and so on, so the first `count` texels show
// each palette entry once, in order.
std::array<std::uint8_t, 16> indices_0_to(int count) {
    std::array<std::uint8_t, 16> out{};
    for (int t = 0; t < 16; ++t) {
        out[t] = static_cast<std::uint8_t>(t % count);
    }
    return out;
}

// A block always decodes to 16 texels of 4 bytes, hence the 64; `count` only limits how many are
// returned and must not exceed 16. Texels hold ints so that failures print numbers rather than
// characters.
std::vector<Texel> decode(ImageFormat format, const std::vector<std::uint8_t>& block, int count) {
    std::uint8_t out[64];
    decode_bc_block(format, block.data(), out);
    std::vector<Texel> texels;
    for (int t = 0; t < count; ++t) {
        texels.push_back({out[t * 4], out[t * 4 + 1], out[t * 4 + 2], out[t * 4 + 3]});
    }
    return texels;
}

TEST(BcDecode, bc1_interpolates_thirds_when_c0_is_greater_and_halves_with_transparent_black_otherwise) {
    const auto four = decode(ImageFormat::Bc1, bc1_block(red565, blue565, indices_0_to(4)), 4);
    EXPECT_EQ(four, (std::vector<Texel>{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}));
    const auto three = decode(ImageFormat::Bc1, bc1_block(blue565, red565, indices_0_to(4)), 4);
    EXPECT_EQ(three, (std::vector<Texel>{{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}}));
    // Equal endpoints are the three-colour mode too: index 3 is transparent.
    const auto equal = decode(ImageFormat::Bc1, bc1_block(0x8410, 0x8410, indices_0_to(4)), 4);
    // 0x8410 holds red 16, green 32 and blue 16: 16 × 255 / 31 rounds to 132 and 32 × 255 / 63
    // rounds to 130.
    EXPECT_EQ(equal,
              (std::vector<Texel>{{132, 130, 132, 255}, {132, 130, 132, 255}, {132, 130, 132, 255}, {0, 0, 0, 0}}));
}

TEST(BcDecode, bc2_takes_explicit_alpha_and_always_four_colours) {
    std::array<std::uint8_t, 16> alphas{};
    for (int t = 0; t < 16; ++t) {
        alphas[t] = static_cast<std::uint8_t>(t);
    }
    // c0 < c1 would be the three-colour mode in BC1; BC2 still interpolates index 3.
    const auto block = bc2_block(alphas, bc1_block(blue565, red565, indices_0_to(4)));
    const auto texels = decode(ImageFormat::Bc2, block, 16);
    // Index 3 is a third of c0 (blue) and two thirds of c1 (red), so red is 170 and blue 85. The
    // 4-bit alpha 3 widens to 3 × 17 = 51, just as 15 becomes 255.
    EXPECT_EQ(texels[3], (Texel{170, 0, 85, 3 * 17}));
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(texels[t][3], t * 17) << t;
    }
}

TEST(BcDecode, bc3_alpha_has_eight_steps_or_six_with_zero_and_full) {
    const auto color = bc1_block(red565, red565, {});
    const auto eight = decode(ImageFormat::Bc3, bc3_block(200, 100, indices_0_to(8), color), 8);
    const auto six = decode(ImageFormat::Bc3, bc3_block(100, 200, indices_0_to(8), color), 8);
    // With the first endpoint greater, the steps are sevenths: index 2 is (6 × 200 + 100) / 7,
    // rounded to 186. Otherwise they are fifths: index 2 is (4 × 100 + 200) / 5 = 120, and indices
    // 6 and 7 are fixed at 0 and 255.
    const std::array<int, 8> want_eight{200, 100, 186, 171, 157, 143, 129, 114};
    const std::array<int, 8> want_six{100, 200, 120, 140, 160, 180, 0, 255};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(eight[i][3], want_eight[i]) << i;
        EXPECT_EQ(six[i][3], want_six[i]) << i;
        EXPECT_EQ(eight[i][0], 255) << "colour block of BC3";
    }
}

TEST(BcDecode, levels_not_a_multiple_of_four_drop_the_texels_past_their_edge) {
    // 6×5: 2×2 blocks of red, blue, green and white.
    std::vector<std::uint8_t> blocks;
    for (const std::uint16_t c : {red565, blue565, std::uint16_t{0x07E0}, std::uint16_t{0xFFFF}}) {
        // All-zero indices select c0 everywhere, so each block is one solid colour and a misplaced
        // block shows up at once.
        const auto b = bc1_block(c, 0, {});
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    const ImageLevel pixels = decode_bc_level(ImageFormat::Bc1, 6, 5, blocks);
    ASSERT_EQ(pixels.size(), 6u * 5 * 4);
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 6 + x) * 4;
        return Texel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // The points sit on either side of the block edges: (3, 3) is the last texel of the first
    // block, (4, 0) starts the second, (0, 4) the third, and (5, 4) is the last pixel kept from
    // the fourth.
    EXPECT_EQ(at(3, 3), (Texel{255, 0, 0, 255}));
    EXPECT_EQ(at(4, 0), (Texel{0, 0, 255, 255}));
    EXPECT_EQ(at(0, 4), (Texel{0, 255, 0, 255}));
    EXPECT_EQ(at(5, 4), (Texel{255, 255, 255, 255}));
}

TEST(BcDecode, decompressing_keeps_every_level_and_layer_and_refuses_float_images) {
    Image image{4, 4, 2, true, ImageFormat::Bc1, {}, {}};
    const auto red = bc1_block(red565, 0, {});
    const auto blue = bc1_block(blue565, 0, {});
    // The levels are 4×4, 2×2 and 1×1, yet each needs one whole block per layer, so all three
    // carry the same bytes, red layer first.
    for (int level = 0; level < 3; ++level) {
        ImageLevel both(red.begin(), red.end());
        both.insert(both.end(), blue.begin(), blue.end());
        image.mips.push_back(both);
    }
    auto rgba = decompress_image(image);
    ASSERT_TRUE(rgba.has_value()) << rgba.error().message();
    EXPECT_EQ(rgba->format, ImageFormat::Rgba8);
    EXPECT_TRUE(has_consistent_mips(*rgba));
    const auto& last = rgba->mips[2]; // 1×1, two layers
    // One texel is left of each layer's block, giving 8 bytes: red, then blue.
    EXPECT_EQ(std::vector<int>(last.begin(), last.end()), (std::vector<int>{255, 0, 0, 255, 0, 0, 255, 255}));

    image.format = ImageFormat::Rgba16F;
    EXPECT_FALSE(decompress_image(image).has_value());
}

} // namespace
