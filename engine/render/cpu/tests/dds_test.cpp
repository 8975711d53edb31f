/*
 * Checks that decode_dds turns DDS bytes into an Image of the right format, size and levels, and
 * refuses broken headers with a message naming the fault. Each case starts from a DdsFixture,
 * filled by hand or by solid_dds, may alter some of its fields, and passes it through write_dds to
 * get the file bytes. Uncompressed layouts must come out as RGBA8 pixels, while block formats must
 * keep their stored bytes, so decompress_image is used to see which colour the blocks hold.
 */
#include "engine/render/cpu/dds.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/cpu/bc_decode.hpp"
#include "testing/files/dds_writer.hpp"

namespace {

using namespace engine;
using vosk_testing_files::DdsFixture;
using vosk_testing_files::DdsLayout;
using vosk_testing_files::Rgba8;
using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAreArray;

// Two pixels: opaque red, then (0, 128, 255) at alpha 64.
const Bytes two_pixels{255, 0, 0, 255, 0, 128, 255, 64};

// Precision is lost when two_pixels is encoded, and decoding scales the stored bits back to 0 to
// 255. Green 128 is 32 of 63 in Rgb565 and returns as 32 * 255 / 63, rounded to 130; it is 16 of
// 31 in Argb1555, giving 132, and 8 of 15 in Argb4444, giving 136.
TEST(Dds, uncompressed_layouts_decode_to_rgba8_with_each_channel_scaled_from_its_bits) {
    struct Case {
        DdsLayout layout;
        Bytes want;
    };
    // Layouts without alpha must give 255 instead of the source's 64. One alpha bit turns 64 into
    // 0, and four bits hold it as 4 of 15, which returns as 68. The luminance layouts return the
    // source's red as grey: 255, then 0.
    const Case cases[] = {
        {DdsLayout::Argb8888, {255, 0, 0, 255, 0, 128, 255, 64}},
        {DdsLayout::Abgr8888, {255, 0, 0, 255, 0, 128, 255, 64}},
        {DdsLayout::Xrgb8888, {255, 0, 0, 255, 0, 128, 255, 255}},
        {DdsLayout::Rgb888, {255, 0, 0, 255, 0, 128, 255, 255}},
        {DdsLayout::Rgb565, {255, 0, 0, 255, 0, 130, 255, 255}},
        {DdsLayout::Argb1555, {255, 0, 0, 255, 0, 132, 255, 0}},
        {DdsLayout::Argb4444, {255, 0, 0, 255, 0, 136, 255, 68}},
        {DdsLayout::L8, {255, 255, 255, 255, 0, 0, 0, 255}},
        {DdsLayout::A8L8, {255, 255, 255, 255, 0, 0, 0, 64}},
    };
    for (const Case& c : cases) {
        DdsFixture dds;
        dds.width = 2;
        dds.height = 1;
        dds.layout = c.layout;
        dds.levels.push_back(vosk_testing_files::encode_dds_level(c.layout, 2, 1, two_pixels));
        auto image = decode_dds(vosk_testing_files::write_dds(dds));
        // The assertion must come before the image is used, since a failed result holds no value.
        // The streamed error() is evaluated only when the assertion fails, so it is not called on
        // a success. The layout is cast because a scoped enum has no stream output.
        ASSERT_TRUE(image.has_value()) << static_cast<int>(c.layout) << ": " << image.error().message();
        EXPECT_EQ(image->format, ImageFormat::Rgba8);
        ASSERT_EQ(image->mips.size(), 1u);
        EXPECT_THAT(image->mips[0], ElementsAreArray(c.want)) << static_cast<int>(c.layout);
    }
}

TEST(Dds, block_formats_keep_their_blocks_and_mip_chains_full_or_cut_short) {
    struct Case {
        DdsLayout layout;
        ImageFormat format;
        std::uint32_t width, height, levels;
    };
    // A level count of 0 asks the fixture for the full chain. The 6×10 case halves to 3×5, 1×2 and
    // 1×1, and each side rounds up to whole blocks: level 0 is 2 by 3 blocks of 16 bytes, 96 in
    // all.
    const Case cases[] = {
        {DdsLayout::Dxt1, ImageFormat::Bc1, 8, 4, 0}, // full chain: 8×4, 4×2, 2×1, 1×1
        {DdsLayout::Dxt3, ImageFormat::Bc2, 16, 16, 2},
        {DdsLayout::Dxt5, ImageFormat::Bc3, 6, 10, 0}, // sides that are not multiples of 4
        {DdsLayout::Dxt1, ImageFormat::Bc1, 4, 4, 1},
    };
    // One colour per level, so a level read from the wrong offset shows. Channels are only 0 or
    // 255, which the 5- and 6-bit block endpoints hold exactly.
    const Rgba8 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (const Case& c : cases) {
        const DdsFixture dds = vosk_testing_files::solid_dds(c.layout, c.width, c.height, colors, c.levels);
        auto image = decode_dds(vosk_testing_files::write_dds(dds));
        ASSERT_TRUE(image.has_value()) << image.error().message();
        EXPECT_EQ(image->format, c.format);
        EXPECT_EQ(image->width, c.width);
        ASSERT_EQ(image->mips.size(), dds.levels.size());
        EXPECT_TRUE(has_consistent_mips(*image));
        for (std::size_t level = 0; level < dds.levels.size(); ++level) {
            EXPECT_THAT(image->mips[level], ElementsAreArray(dds.levels[level])) << level;
        }
        // Equal bytes do not show that the blocks are labelled with the right format, so the
        // smallest level is also decompressed and its first pixel compared. With two levels that
        // pixel is colors[1], green; with four it is colors[3], white.
        const auto rgba = decompress_image(*image);
        ASSERT_TRUE(rgba.has_value());
        const Rgba8 last = colors[std::min<std::size_t>(dds.levels.size() - 1, 3)];
        EXPECT_EQ(Bytes(rgba->mips.back().begin(), rgba->mips.back().begin() + 4), Bytes(last.begin(), last.end()));
    }
}

TEST(Dds, a_mip_count_of_zero_means_one_level_and_dxt1_is_bc1_with_or_without_the_alpha_flag) {
    DdsFixture dds = vosk_testing_files::solid_dds(DdsLayout::Dxt1, 8, 8, {}, 1);
    dds.mip_count = 0;
    auto image = decode_dds(vosk_testing_files::write_dds(dds));
    ASSERT_TRUE(image.has_value()) << image.error().message();
    EXPECT_EQ(image->mips.size(), 1u);
    // The mip count of 0 set above still holds here, so both decodes read one level and their mips
    // can be compared whole.
    dds.pixel_format_flags = 0x4 | 0x1; // four-cc with alpha pixels
    auto with_alpha = decode_dds(vosk_testing_files::write_dds(dds));
    ASSERT_TRUE(with_alpha.has_value()) << with_alpha.error().message();
    EXPECT_EQ(with_alpha->format, ImageFormat::Bc1);
    EXPECT_EQ(with_alpha->mips, image->mips);
}

// Writers that leave the mip-count flag clear may still fill the count with anything: it is used
// only when the size allows that many levels and the file holds them all, else one level is read.
TEST(Dds, a_mip_count_without_its_flag_is_used_only_when_the_file_holds_its_levels) {
    struct Case {
        const char* what;
        std::uint32_t count, stored, want;
    };
    // An 8×8 image has at most 4 levels: 8, 4, 2 and 1. In DXT1 they take 32, 8, 8 and 8 bytes, so
    // a count of 4 needs 56 bytes and falls back to one level when only the first 32 are stored. A
    // count that fails either test is dropped whole, not clamped: 9 with 4 stored levels gives 1.
    const Case cases[] = {
        {"count past the file's end", 4, 1, 1}, {"count past the size's levels", 9, 1, 1},
        {"count past both", 9, 4, 1},           {"count of levels the file holds", 3, 4, 3},
        {"full chain stored", 4, 4, 4},
    };
    const Rgba8 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (const Case& c : cases) {
        DdsFixture dds = vosk_testing_files::solid_dds(DdsLayout::Dxt1, 8, 8, colors, c.stored);
        dds.mip_count = c.count;
        dds.mip_count_flag = false;
        auto image = decode_dds(vosk_testing_files::write_dds(dds));
        ASSERT_TRUE(image.has_value()) << c.what << ": " << image.error().message();
        ASSERT_EQ(image->mips.size(), c.want) << c.what;
        EXPECT_TRUE(has_consistent_mips(*image)) << c.what;
        EXPECT_THAT(image->mips[0], ElementsAreArray(dds.levels[0])) << c.what;
    }
}

TEST(Dds, damaged_headers_fail_with_a_message_naming_the_fault) {
    struct Case {
        const char* fault;
        std::function<void(DdsFixture&)> damage;
    };
    // The undamaged file is 136 bytes: a 128-byte header and one 8-byte block. A cut of 36
    // therefore leaves 100 bytes, and a cut of 1 leaves 7 of the block's 8. The four-cc number is
    // little-endian, so the "A" of "ATI1" is the low byte 0x41.
    const Case cases[] = {
        {"no \"DDS \" magic", [](DdsFixture& d) { d.magic = "DDX "; }},
        {"header cut short: 100 bytes of 128", [](DdsFixture& d) { d.cut = 128 + 8 - 100; }},
        {"header size is 100", [](DdsFixture& d) { d.header_size = 100; }},
        {"pixel format size is 0", [](DdsFixture& d) { d.pixel_format_size = 0; }},
        {"cube maps are not supported", [](DdsFixture& d) { d.caps2 = 0x200 | 0xFC00; }},
        {"volume textures are not supported", [](DdsFixture& d) { d.caps2 = 0x200000; }},
        {"volume textures are not supported", [](DdsFixture& d) { d.depth = 4; }},
        {"with a DX10 header are not supported", [](DdsFixture& d) { d.four_cc = "DX10"; }},
        {"\"ATI1\" (0x31495441) is not supported", [](DdsFixture& d) { d.four_cc = "ATI1"; }},
        {"size 0x4 is outside 1 to 16384", [](DdsFixture& d) { d.width = 0; }},
        {"size 20000x4 is outside", [](DdsFixture& d) { d.width = 20000; }},
        {"mip count 4 exceeds the 3 levels of a 4x4 image", [](DdsFixture& d) { d.mip_count = 4; }},
        {"level 0 (4x4) needs 8 bytes at offset 128, the file has 7", [](DdsFixture& d) { d.cut = 1; }},
        {"flags 0x0 name no supported layout", [](DdsFixture& d) { d.pixel_format_flags = 0; }},
        {"RGB layout of 12 bits per pixel", [](DdsFixture& d) { d.pixel_format_flags = 0x40, d.bit_count = 12; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one damage does not carry over into the next.
        DdsFixture dds = vosk_testing_files::solid_dds(DdsLayout::Dxt1, 4, 4, {}, 1);
        c.damage(dds);
        auto image = decode_dds(vosk_testing_files::write_dds(dds));
        ASSERT_FALSE(image.has_value()) << c.fault;
        EXPECT_NE(image.error().message().find(c.fault), std::string::npos) << image.error().message();
    }
}

TEST(Dds, channel_masks_must_fit_the_pixel_and_be_contiguous) {
    // The fixture keeps its 32-bit masks while the pixel shrinks to 16 bits; red's mask 0xFF0000
    // reaches bit 23 and is the one reported.
    DdsFixture wide = vosk_testing_files::solid_dds(DdsLayout::Argb8888, 2, 2, {}, 1);
    wide.bit_count = 16; // 32-bit masks in a 16-bit pixel
    auto image = decode_dds(vosk_testing_files::write_dds(wide));
    ASSERT_FALSE(image.has_value());
    EXPECT_NE(image.error().message().find("mask 0xFF0000 does not fit a 16-bit pixel"), std::string::npos)
        << image.error().message();

    // The full chain is 4×4, 2×2 and 1×1, or 48, 12 and 3 bytes, so cutting 3 leaves the first two
    // levels whole and only level 2 is at fault.
    DdsFixture cut = vosk_testing_files::solid_dds(DdsLayout::Rgb888, 4, 4, {}, 0);
    cut.cut = 3; // the 1×1 level loses its pixel
    image = decode_dds(vosk_testing_files::write_dds(cut));
    ASSERT_FALSE(image.has_value());
    EXPECT_NE(image.error().message().find("level 2 (1x1) needs 3 bytes"), std::string::npos)
        << image.error().message();
}

} // namespace
