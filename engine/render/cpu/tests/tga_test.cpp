#include "engine/render/cpu/tga.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/cpu/stb_decode.hpp"
#include "testing/files/tga_writer.hpp"

namespace {

using namespace engine;
using Bytes = std::vector<std::uint8_t>;
using vosk_testing_files::TgaFixture;

// Rows of stripes: runs of four equal pixels that cross the row ends, between single pixels.
Bytes stripes(std::uint32_t width, std::uint32_t height) {
    Bytes out;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        const auto v = static_cast<std::uint8_t>(i % 7 < 4 ? 40 : i * 13);
        out.insert(out.end(), {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i / 3), 200});
    }
    return out;
}

// Pixels that all differ: raw packets of 128 that cross the row ends.
Bytes distinct(std::uint32_t width, std::uint32_t height) {
    Bytes out;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        out.insert(out.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                               static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i)});
    }
    return out;
}

// A gradient with a little noise in red, as photographs and painted textures have, and a block of
// one colour: runs of two to four, raw packets of one to a hundred, runs of 128 in the block.
Bytes noisy(std::uint32_t width, std::uint32_t height) {
    Bytes out;
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const bool block = x >= width / 4 && x < width / 2 + 70 && y >= height / 3 && y < height / 2 + 1;
            const auto n = static_cast<std::uint8_t>(block ? 0 : (noise >> 16) & 0x7);
            out.insert(out.end(), {static_cast<std::uint8_t>(block ? 9 : x / 2 + n), static_cast<std::uint8_t>(y / 2),
                                   static_cast<std::uint8_t>((x + y) / 4), static_cast<std::uint8_t>(255 - y)});
        }
    }
    return out;
}

// Runs of 3 to 80 equal pixels between raw packets of 20: runs of every store width, and long runs
// and raw packets that start and end anywhere in the rows and cross their ends.
Bytes bands(std::uint32_t width, std::uint32_t height) {
    Bytes out;
    for (std::uint32_t band = 0; out.size() < std::size_t{width} * height * 4; ++band) {
        const auto v = static_cast<std::uint8_t>(band * 29);
        out.insert(out.end(), std::size_t{3 + band * 11 % 78} * 4, v);
        for (std::uint32_t i = 0; i < 20; ++i) {
            out.insert(out.end(), {static_cast<std::uint8_t>(i * 7), v, static_cast<std::uint8_t>(i), 200});
        }
    }
    out.resize(std::size_t{width} * height * 4);
    return out;
}

// The same file with an image id of `length` bytes after the header.
Bytes with_id(Bytes file, std::uint8_t length) {
    file[0] = length;
    file.insert(file.begin() + 18, length, 0x77);
    return file;
}

void expect_same_as_stb(const Bytes& file, const std::string& name,
                        PixelConverter::Instructions instructions = PixelConverter::Instructions::Best) {
    const auto ours = decode_tga(file, instructions);
    const auto theirs = decode_with_stb(StbFormat::Tga, file);
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << name;
    if (!ours) {
        EXPECT_EQ(ours.error().message(), theirs.error().message()) << name;
        return;
    }
    EXPECT_EQ(ours->width, theirs->width) << name;
    EXPECT_EQ(ours->height, theirs->height) << name;
    EXPECT_EQ(ours->format, theirs->format) << name;
    EXPECT_EQ(ours->mips, theirs->mips) << name;
}

TEST(Tga, true_colour_files_decode_exactly_as_stb_image_decodes_them) {
    struct Size {
        std::uint32_t width, height;
    };
    // One pixel; fewer than a vector step; rows that end inside a step; wide images of short runs
    // and of raw packets longer than sixteen pixels (the vector loop's first store). Raw rows go
    // through the pixel converter, each of its compiled copies in turn.
    for (const Size size : {Size{1, 1}, Size{3, 2}, Size{17, 5}, Size{300, 3}, Size{150, 5}}) {
        for (const std::uint8_t bits : {24, 32}) {
            for (const bool rle : {false, true}) {
                for (const bool top_down : {false, true}) {
                    const Bytes image =
                        size.width == 150 ? distinct(size.width, size.height) : stripes(size.width, size.height);
                    const TgaFixture tga{size.width, size.height, bits, rle, top_down, image, 0};
                    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                                             std::to_string(bits) + (rle ? " rle" : " raw") +
                                             (top_down ? " top-down" : " bottom-up");
                    const Bytes file = write_tga(tga);
                    EXPECT_TRUE(tga_is_true_colour(file)) << name;
                    for (const auto instructions :
                         {PixelConverter::Instructions::Best, PixelConverter::Instructions::Avx2,
                          PixelConverter::Instructions::Baseline}) {
                        const std::string with =
                            name + " instructions " + std::to_string(static_cast<int>(instructions));
                        expect_same_as_stb(file, with, instructions);
                        expect_same_as_stb(with_id(file, 5), with + " with an id", instructions);
                    }
                }
            }
        }
    }
}

// 32-bit run-length data goes through vector code where it can (AVX-512 or AVX2, each proved here
// where the processor has it) and the plain loop in the last row in memory, for packets that go on
// past the end of the next row and for the last bytes: each way up, rows of sixteen pixels (the
// vector width) and more, short and long packets that cross the row ends or end on them, long runs
// and raw packets, and the bytes cut short at several places.
TEST(Tga, run_length_vector_code_decodes_exactly_as_stb_image_in_every_instruction_set) {
    using Instructions = PixelConverter::Instructions;
    struct Size {
        std::uint32_t width, height;
    };
    struct Kind {
        const char* name;
        Bytes (*pixels)(std::uint32_t width, std::uint32_t height);
    };
    for (const Size size : {Size{16, 40}, Size{17, 33}, Size{31, 20}, Size{64, 16}, Size{200, 12}, Size{512, 6}}) {
        for (const bool top_down : {false, true}) {
            for (const Kind kind : {Kind{"noisy", noisy}, Kind{"distinct", distinct}, Kind{"bands", bands}}) {
                const Bytes image = kind.pixels(size.width, size.height);
                const Bytes file =
                    vosk_testing_files::write_tga({size.width, size.height, 32, true, top_down, image, 0});
                for (const Instructions instructions :
                     {Instructions::Best, Instructions::Avx512, Instructions::Avx2, Instructions::Baseline}) {
                    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                                             kind.name + (top_down ? " top-down" : " bottom-up") + " instructions " +
                                             std::to_string(static_cast<int>(instructions));
                    expect_same_as_stb(file, name, instructions);
                    expect_same_as_stb(with_id(file, 3), name + " with an id", instructions);
                    for (const std::size_t cut : {std::size_t{1}, std::size_t{4}, std::size_t{600}, file.size() / 2}) {
                        if (cut < file.size() - 18) {
                            const Bytes short_file(file.begin(), file.end() - static_cast<std::ptrdiff_t>(cut));
                            expect_same_as_stb(short_file, name + " cut by " + std::to_string(cut), instructions);
                        }
                    }
                }
            }
        }
    }
}

// A raw packet of 128 pixels that goes on six pixels into the next row, with one run after it
// before the bytes end: the vector loop's store of the six pixels must not read past the file.
TEST(Tga, run_length_vector_code_reads_nothing_past_the_bytes) {
    constexpr std::uint32_t width = 132, height = 3;
    for (const bool top_down : {false, true}) {
        // In file order: equal pixels up to column 10 of the first row the vector loop takes (the
        // last row in memory is left to the plain loop), 128 that all differ, then equal pixels.
        const std::uint32_t lead = (top_down ? 0 : width) + 10;
        Bytes file_order;
        for (std::uint32_t i = 0; i < width * height; ++i) {
            const bool raw = i >= lead && i < lead + 128;
            const auto v = static_cast<std::uint8_t>(raw ? i : i < lead ? 1 : 2);
            file_order.insert(file_order.end(), {v, static_cast<std::uint8_t>(raw ? i * 3 : 0), 9, 200});
        }
        Bytes image(file_order.size());
        for (std::uint32_t r = 0; r < height; ++r) {
            const std::uint32_t y = top_down ? r : height - 1 - r;
            std::copy_n(file_order.begin() + std::ptrdiff_t{r} * width * 4, width * 4,
                        image.begin() + std::ptrdiff_t{y} * width * 4);
        }
        const Bytes written = vosk_testing_files::write_tga({width, height, 32, true, top_down, image, 0});
        const Bytes file(written.begin(), written.end()); // no spare capacity for a read past it to land in
        for (const auto instructions : {PixelConverter::Instructions::Avx512, PixelConverter::Instructions::Avx2}) {
            expect_same_as_stb(file, top_down ? "top-down" : "bottom-up", instructions);
        }
    }
}

TEST(Tga, damaged_files_fail_as_stb_image_fails_them_and_other_kinds_go_to_it) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const bool rle : {false, true}) {
        TgaFixture cut{17, 5, 32, rle, false, stripes(17, 5), 1};
        files.emplace_back(rle ? "rle cut short" : "raw cut short", write_tga(cut));
        cut.cut = write_tga(cut).size() - 18;
        files.emplace_back(rle ? "rle header only" : "raw header only", write_tga(cut));
    }
    Bytes zero_width = vosk_testing_files::write_tga({3, 2, 32, false, false, stripes(3, 2), 0});
    zero_width[12] = zero_width[13] = 0;
    files.emplace_back("zero width", zero_width);
    files.emplace_back("id past the end", vosk_testing_files::write_tga({1, 1, 24, false, false, stripes(1, 1), 0}));
    files.back().second[0] = 200;
    const Bytes grey = vosk_testing_files::write_tga({3, 2, 8, true, false, stripes(3, 2), 0});
    EXPECT_FALSE(tga_is_true_colour(grey));
    files.emplace_back("grey", grey);
    Bytes sixteen = vosk_testing_files::write_tga({3, 2, 32, false, false, stripes(3, 2), 0});
    sixteen[16] = 16;
    EXPECT_FALSE(tga_is_true_colour(sixteen));
    files.emplace_back("16 bits", sixteen);
    for (const auto& [name, file] : files) {
        expect_same_as_stb(file, name);
    }
    EXPECT_FALSE(decode_tga(files.front().second).has_value());
}

} // namespace
