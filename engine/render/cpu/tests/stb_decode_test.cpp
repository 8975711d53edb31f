/*
 * Checks decode_with_stb on TGA, PNG and BMP files. One 3×2 picture is written in many layouts and
 * must decode to the same RGBA8 pixels, after opaque or grey has removed from the expected bytes
 * what a layout cannot store. A wider set of PNG layouts is checked for size and format only.
 * Damaged files, and files handed over under the wrong format, must fail with a message that names
 * the fault.
 */
#include "engine/render/cpu/stb_decode.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/files/bmp_writer.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/files/tga_writer.hpp"

namespace {

using namespace engine;
using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAreArray;

// 3×2: a top row of red, green, green and a bottom row of blue, white, half-transparent grey.
const Bytes pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 90, 90, 90, 128};

// Expected pixels for layouts that store no alpha: each fourth byte, from index 3 on, becomes 255.
Bytes opaque(Bytes p) {
    for (std::size_t i = 3; i < p.size(); i += 4) {
        p[i] = 255;
    }
    return p;
}

// Expected pixels for one-channel layouts: red's value is used for all three colours, so pure red
// becomes white, while green and blue become black.
Bytes grey(const Bytes& p) {
    Bytes out;
    for (std::size_t i = 0; i < p.size(); i += 4) {
        out.insert(out.end(), {p[i], p[i], p[i], 255});
    }
    return out;
}

// The final 0 is the number of bytes cut from the file's end; the damage test raises it.
vosk_testing_files::TgaFixture tga(std::uint8_t bits, bool rle, bool top_down) {
    return {3, 2, bits, rle, top_down, pixels, 0};
}

// With no data offset given, the writer picks its own; the damage test sets one past the end.
vosk_testing_files::BmpFixture bmp(std::uint16_t bits, bool top_down) {
    return {3, 2, bits, top_down, pixels, std::nullopt, 0};
}

TEST(StbDecode, tga_png_and_bmp_layouts_decode_to_the_same_rgba8_pixels) {
    struct Case {
        const char* name;
        StbFormat format;
        Bytes file;
        Bytes want;
    };
    // A 24-bit BMP row of three pixels is 9 bytes, padded to 12, so a decoder that ignored the
    // padding would shift the second row.
    const Case cases[] = {
        {"tga 32 raw bottom-up", StbFormat::Tga, write_tga(tga(32, false, false)), pixels},
        {"tga 32 rle top-down", StbFormat::Tga, write_tga(tga(32, true, true)), pixels},
        {"tga 24 rle", StbFormat::Tga, write_tga(tga(24, true, false)), opaque(pixels)},
        {"tga 8 grey", StbFormat::Tga, write_tga(tga(8, false, true)), grey(pixels)},
        {"png rgba", StbFormat::Png, vosk_testing_files::write_png(3, 2, pixels), pixels},
        {"png rgb", StbFormat::Png, vosk_testing_files::write_png(3, 2, pixels, 3), opaque(pixels)},
        {"png grey", StbFormat::Png, vosk_testing_files::write_png(3, 2, pixels, 1), grey(pixels)},
        {"bmp 24 padded rows", StbFormat::Bmp, write_bmp(bmp(24, false)), opaque(pixels)},
        {"bmp 32 top-down", StbFormat::Bmp, write_bmp(bmp(32, true)), pixels},
    };
    for (const Case& c : cases) {
        auto image = decode_with_stb(c.format, c.file);
        ASSERT_TRUE(image.has_value()) << c.name << ": " << image.error().message();
        EXPECT_EQ(image->width, 3u) << c.name;
        EXPECT_EQ(image->height, 2u) << c.name;
        EXPECT_EQ(image->format, ImageFormat::Rgba8) << c.name;
        ASSERT_EQ(image->mips.size(), 1u);
        EXPECT_THAT(image->mips[0], ElementsAreArray(c.want)) << c.name;
    }
}

TEST(StbDecode, png_bit_depths_colour_tables_interlacing_and_zlib_block_kinds_decode_to_rgba8) {
    using vosk_testing_files::PngLayout;
    // Widths are chosen so that rows end inside a byte: nine 1-bit pixels take 9 bits and five
    // 2-bit pixels take 10. A zlib level of 0 gives stored blocks instead of compressed ones.
    for (const PngLayout& layout : {
             PngLayout{.width = 16, .height = 16},
             PngLayout{.width = 5, .height = 4, .colour_type = 6, .zlib_level = 0},
             PngLayout{.width = 5, .height = 5, .colour_type = 6, .interlaced = true},
             PngLayout{
                 .width = 5, .height = 3, .bit_depth = 16, .colour_type = 2, .interlaced = true, .transparency = true},
             PngLayout{.width = 9, .height = 2, .bit_depth = 1, .colour_type = 0, .transparency = true},
             PngLayout{.width = 5, .height = 2, .bit_depth = 2, .colour_type = 3, .transparency = true},
             PngLayout{.width = 5, .height = 2, .bit_depth = 8, .colour_type = 3, .interlaced = true},
         }) {
        const auto image = decode_with_stb(StbFormat::Png, vosk_testing_files::write_png_layout(layout));
        // Labels a failure by colour type and depth: type 2 at 16 bits is 216.
        const int kind = layout.colour_type * 100 + layout.bit_depth;
        ASSERT_TRUE(image.has_value()) << kind << ": " << image.error().message();
        EXPECT_EQ(image->width, layout.width) << kind;
        EXPECT_EQ(image->height, layout.height) << kind;
        EXPECT_EQ(image->format, ImageFormat::Rgba8) << kind;
    }
}

TEST(StbDecode, damaged_or_mislabelled_files_fail_with_their_fault) {
    Bytes huge_png = vosk_testing_files::write_png(3, 2, pixels);
    // The width is big-endian at byte 16, after the 8-byte signature and the header chunk's length
    // and name; 0x4E20 is 20000.
    huge_png[16] = 0, huge_png[17] = 0, huge_png[18] = 0x4E, huge_png[19] = 0x20; // width 20000
    auto cut_tga = tga(32, false, false);
    cut_tga.cut = 1;
    auto cut_rle = tga(24, true, false);
    cut_rle.cut = 1;
    auto cut_bmp = bmp(24, false);
    cut_bmp.cut = 1;
    auto far_bmp = bmp(24, false);
    far_bmp.data_offset = 4000;
    Bytes cut_png = vosk_testing_files::write_png(3, 2, pixels);
    // The closing IEND chunk is 12 bytes, so cutting 20 also takes 8 bytes from the chunk before
    // it.
    cut_png.resize(cut_png.size() - 20);
    struct Case {
        StbFormat format;
        Bytes file;
        std::string fault;
    };
    // The first three cases give each format a sound file of another kind. The ten zero bytes are
    // fewer than the 18 of a TGA header.
    const Case cases[] = {
        {StbFormat::Tga, vosk_testing_files::write_png(3, 2, pixels), "not a TGA file"},
        {StbFormat::Png, write_bmp(bmp(24, false)), "not a PNG file"},
        {StbFormat::Bmp, write_tga(tga(32, false, false)), "not a BMP file"},
        {StbFormat::Tga, Bytes(10, 0), "not a TGA file"},
        {StbFormat::Png, huge_png, "PNG image size 20000x2 is beyond the image limits"},
        {StbFormat::Tga, write_tga(cut_tga), "TGA pixel data is cut short"},
        {StbFormat::Tga, write_tga(cut_rle), "TGA pixel data is cut short"},
        {StbFormat::Bmp, write_bmp(cut_bmp), "BMP pixel data is cut short"},
        {StbFormat::Bmp, write_bmp(far_bmp), "BMP pixel data is cut short or its offset lies past the end"},
        {StbFormat::Png, cut_png, "PNG pixels cannot be decoded"},
    };
    for (const Case& c : cases) {
        auto image = decode_with_stb(c.format, c.file);
        ASSERT_FALSE(image.has_value()) << c.fault;
        // The expected text need only be part of the message, so wording around it may change.
        EXPECT_NE(image.error().message().find(c.fault), std::string::npos) << image.error().message();
    }
}

} // namespace
