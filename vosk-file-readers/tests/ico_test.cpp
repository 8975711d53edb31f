/*
 * Checks decode_ico against icon files built in memory. Known RGBA pixels go through
 * write_ico_bitmap or write_png, write_ico_file wraps the result, and the decoded format, size and
 * pixels are compared with the input. The failure test takes output of the same writers and
 * patches or shortens it.
 */
#include "vosk-file-readers/src/ico.hpp"

#include <gtest/gtest.h>

#include "testing/files/ico_writer.hpp"
#include "testing/files/png_writer.hpp"

namespace {

using vosk_file_readers::decode_ico;
using vosk_file_readers::IcoImage;
using vosk_testing_files::Bytes;
using vosk_testing_files::IcoFileImage;
using vosk_testing_files::write_ico_bitmap;
using vosk_testing_files::write_ico_file;

// 3 x 2: red, green, transparent / blue, white, half-transparent grey.
Bytes sample_rgba() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 1, 2, 3, 0, 0, 0, 255, 255, 255, 255, 255, 255, 50, 50, 50, 128};
}

TEST(Ico, bitmap_images_decode_top_row_first_with_their_mask) {
    const Bytes rgba = sample_rgba();
    const auto image32 = decode_ico(write_ico_file({{3, 2, 1, 32, write_ico_bitmap(3, 2, rgba)}}));
    ASSERT_TRUE(image32) << image32.error().message();
    EXPECT_EQ(image32->format, IcoImage::Format::Rgba8);
    EXPECT_EQ(image32->width, 3u);
    EXPECT_EQ(image32->height, 2u);
    EXPECT_EQ(image32->pixels, rgba);

    const auto image24 = decode_ico(write_ico_file({{3, 2, 1, 24, write_ico_bitmap(3, 2, rgba, 24)}}, 2));
    ASSERT_TRUE(image24) << image24.error().message();
    Bytes expected = rgba;
    // Starting at 3 and stepping by 4 touches alpha bytes only: the grey pixel's 128 becomes 255,
    // while the transparent pixel keeps alpha 0 and its colour 1, 2, 3.
    for (std::size_t i = 3; i < expected.size(); i += 4) {
        expected[i] = expected[i] == 0 ? 0 : 255; // 24 bits keep only the mask's transparency
    }
    EXPECT_EQ(image24->pixels, expected);
}

TEST(Ico, indexed_bitmaps_decode_through_their_colour_table) {
    // Two colours and a transparent pixel (black in the table, cleared by the mask).
    const Bytes rgba = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    // Red and black are as many colours as a 1-bit index can name. Black occurs both opaque and
    // transparent, so alpha has to come from the mask and not from the table index.
    for (const std::uint16_t bits : {1, 4, 8}) {
        const auto image = decode_ico(write_ico_file({{3, 2, 1, bits, write_ico_bitmap(3, 2, rgba, bits)}}));
        ASSERT_TRUE(image) << bits << ": " << image.error().message();
        EXPECT_EQ(image->format, IcoImage::Format::Rgba8) << bits;
        EXPECT_EQ(image->pixels, rgba) << bits;
    }
}

TEST(Ico, the_largest_entry_is_decoded) {
    const Bytes small(4 * 4, 255);
    const Bytes large(8 * 8 * 4, 7);
    // The 4 x 4 entry covers 16 pixels against 4 and 8 and stands in the middle, so taking the
    // first or the last entry would fail here.
    const auto image = decode_ico(write_ico_file({{2, 2, 1, 32, write_ico_bitmap(2, 2, small)},
                                                  {4, 4, 1, 32, write_ico_bitmap(4, 4, Bytes(64, 9))},
                                                  {2, 4, 1, 32, write_ico_bitmap(2, 4, large)}}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4u);
    EXPECT_EQ(image->pixels, Bytes(64, 9));
}

TEST(Ico, png_entries_report_their_pixel_format) {
    const Bytes rgba(4 * 4 * 4, 200);
    const auto rgba_png = decode_ico(write_ico_file({{4, 4, 1, 32, vosk_testing_files::write_png(4, 4, rgba)}}));
    ASSERT_TRUE(rgba_png) << rgba_png.error().message();
    EXPECT_EQ(rgba_png->format, IcoImage::Format::PngRgba8);
    EXPECT_EQ(rgba_png->width, 4u);
    const auto grey_png = decode_ico(write_ico_file({{4, 4, 1, 8, vosk_testing_files::write_png(4, 4, rgba, 1)}}));
    ASSERT_TRUE(grey_png) << grey_png.error().message();
    EXPECT_EQ(grey_png->format, IcoImage::Format::PngOther);
}

TEST(Ico, damaged_files_fail) {
    const Bytes good_bitmap = write_ico_bitmap(3, 2, sample_rgba());
    // An icon entry has one byte per side, with 0 meaning 256, so a width of 257 shows only in the
    // bitmap's own header.
    Bytes too_wide = write_ico_bitmap(257, 1, Bytes(257 * 4, 1));
    Bytes odd_bits = good_bitmap;
    // Byte 14 of the bitmap header is the low byte of its bit count, and byte 16 below is the low
    // byte of its compression field; the icon entry still says 32 bits.
    odd_bits[14] = 16;
    Bytes compressed = good_bitmap;
    compressed[16] = 1;
    Bytes cut = write_ico_bitmap(3, 2, sample_rgba(), 24);
    cut.resize(cut.size() - 1);
    Bytes bad_type = write_ico_file({{3, 2, 1, 32, good_bitmap}});
    bad_type[2] = 3;
    Bytes data_outside = write_ico_file({{3, 2, 1, 32, good_bitmap}});
    // The directory header takes 6 bytes and the entry's data offset sits 12 bytes into the entry.
    // With 0xFF as its low byte the offset is at least 255, past the end of this small file.
    data_outside[6 + 12] = 0xFF;
    // The PNG case has the full 8-byte signature and one more byte, so it is recognised as PNG but
    // ends inside the first chunk.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"no entries", write_ico_file({})},
        {"type 3", bad_type},
        {"data outside the file", data_outside},
        {"side above 256", write_ico_file({{0, 1, 1, 32, too_wide}})},
        {"16 bits per pixel", write_ico_file({{3, 2, 1, 32, odd_bits}})},
        {"compressed", write_ico_file({{3, 2, 1, 32, compressed}})},
        {"mask cut off", write_ico_file({{3, 2, 1, 32, cut}})},
        {"cut PNG header", write_ico_file({{3, 2, 1, 32, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}}})},
    };
    for (const auto& [what, file] : cases) {
        EXPECT_FALSE(decode_ico(file)) << what;
    }
}

} // namespace
