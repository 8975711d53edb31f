// TGA, PNG and BMP through stb_image over arbitrary bytes, each input tried as all three; a
// decoded image must hold exactly its pixels, and our TGA decoder must give what stb_image gives
// (the same pixels, or the same error) with each set of instructions its vector code may use.
// stb_image checks no PNG or zlib checksum, so a mutation reaches the decoder as it is; what
// limits the paths found is the seeds: every TGA kind, PNG channel counts, bit depths, colour
// tables, interlacing and zlib block kinds, BMP depths.

#include <cstdlib>
#include <vector>

#include "engine/render/cpu/stb_decode.hpp"
#include "engine/render/cpu/tga.hpp"
#include "fuzz/fuzz_target.hpp"
#include "testing/files/bmp_writer.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/files/tga_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const engine::StbFormat format : {engine::StbFormat::Tga, engine::StbFormat::Png, engine::StbFormat::Bmp}) {
        const auto image = engine::decode_with_stb(format, std::span<const std::uint8_t>(data, size));
        if (image && !engine::has_consistent_mips(*image)) {
            std::abort();
        }
    }
    const std::span<const std::uint8_t> bytes(data, size);
    const auto theirs = engine::decode_with_stb(engine::StbFormat::Tga, bytes);
    using Instructions = engine::PixelConverter::Instructions;
    for (const Instructions instructions :
         {Instructions::Best, Instructions::Avx512, Instructions::Avx2, Instructions::Baseline}) {
        const auto ours = engine::decode_tga(bytes, instructions);
        if (ours.has_value() != theirs.has_value()) {
            std::abort();
        }
        if (ours ? (ours->width != theirs->width || ours->height != theirs->height || ours->mips != theirs->mips)
                 : ours.error().message() != theirs.error().message()) {
            std::abort();
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    std::vector<std::uint8_t> pixels;
    for (std::uint8_t i = 0; i < 12; ++i) {
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 20), 40, static_cast<std::uint8_t>(255 - i), 200});
    }
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const std::uint8_t bits : {8, 24, 32}) {
        for (const bool rle : {false, true}) {
            seeds.push_back(vosk_testing_files::write_tga({4, 3, bits, rle, rle, pixels, 0}));
        }
    }
    // Rows longer than a vector step, with runs that cross the row ends, and an image id.
    std::vector<std::uint8_t> stripes;
    for (std::uint8_t i = 0; i < 19 * 3; ++i) {
        const auto v = static_cast<std::uint8_t>(i % 7 < 4 ? 40 : i * 13);
        stripes.insert(stripes.end(), {v, static_cast<std::uint8_t>(255 - v), i, 200});
    }
    for (const std::uint8_t bits : {24, 32}) {
        for (const bool rle : {false, true}) {
            auto file = vosk_testing_files::write_tga({19, 3, bits, rle, !rle, stripes, 0});
            if (bits == 32) {
                file[0] = 3;
                file.insert(file.begin() + 18, 3, 0x77);
            }
            seeds.push_back(std::move(file));
        }
    }
    // Long enough for the vector loop of 32-bit run-length data: short runs and raw packets longer
    // than sixteen pixels, both crossing the row ends, each way up.
    std::vector<std::uint8_t> wide;
    for (std::uint32_t i = 0; i < 70 * 12; ++i) {
        const auto v = static_cast<std::uint8_t>(i % 50 < 20 ? i * 13 : (i % 9 < 5 ? 40 : i));
        wide.insert(wide.end(), {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i / 5), 200});
    }
    for (const bool top_down : {false, true}) {
        seeds.push_back(vosk_testing_files::write_tga({70, 12, 32, true, top_down, wide, 0}));
    }
    // A gradient with noise and a block of one colour, as textures have: runs of two to four, raw
    // packets of one to a hundred, runs of 128, rows of 48 pixels (three vector stores).
    std::vector<std::uint8_t> noisy;
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < 20; ++y) {
        for (std::uint32_t x = 0; x < 48; ++x) {
            noise = noise * 1103515245u + 12345u;
            const bool block = x >= 8 && x < 40 && y >= 6 && y < 14;
            const auto red = static_cast<std::uint8_t>(block ? 9 : x / 2 + ((noise >> 16) & 0x7));
            noisy.insert(noisy.end(), {red, static_cast<std::uint8_t>(y / 2), static_cast<std::uint8_t>(x + y), 200});
        }
    }
    for (const bool top_down : {false, true}) {
        seeds.push_back(vosk_testing_files::write_tga({48, 20, 32, true, top_down, noisy, 0}));
    }
    // Runs of 60 between raw packets of 20 in rows of 64: long packets of both kinds that cross
    // the row ends.
    std::vector<std::uint8_t> bands;
    for (std::uint32_t i = 0; i < 64 * 16; ++i) {
        const bool run = i % 80 < 60;
        const auto v = static_cast<std::uint8_t>(run ? (i / 80) * 29 : i * 7);
        bands.insert(bands.end(), {v, static_cast<std::uint8_t>(i / 80), static_cast<std::uint8_t>(run ? 0 : i), 200});
    }
    for (const bool top_down : {false, true}) {
        seeds.push_back(vosk_testing_files::write_tga({64, 16, 32, true, top_down, bands, 0}));
    }
    for (const int channels : {1, 2, 3, 4}) {
        seeds.push_back(vosk_testing_files::write_png(4, 3, pixels, channels));
    }
    // The PNG layouts stb_image_write does not make.
    using vosk_testing_files::PngLayout;
    for (const PngLayout& layout : {
             PngLayout{.width = 16, .height = 16},                                  // dynamic Huffman codes
             PngLayout{.width = 5, .height = 4, .colour_type = 6, .zlib_level = 0}, // stored blocks
             PngLayout{.width = 5, .height = 5, .colour_type = 6, .interlaced = true},
             PngLayout{
                 .width = 5, .height = 3, .bit_depth = 16, .colour_type = 2, .interlaced = true, .transparency = true},
             PngLayout{.width = 5, .height = 3, .bit_depth = 16, .colour_type = 4},
             PngLayout{.width = 9, .height = 2, .bit_depth = 1, .colour_type = 0, .transparency = true},
             PngLayout{.width = 5, .height = 2, .bit_depth = 2, .colour_type = 3, .transparency = true},
             PngLayout{.width = 5, .height = 2, .bit_depth = 4, .colour_type = 3},
             PngLayout{.width = 5, .height = 2, .bit_depth = 8, .colour_type = 3, .interlaced = true},
         }) {
        seeds.push_back(vosk_testing_files::write_png_layout(layout));
    }
    for (const std::uint16_t bits : {24, 32}) {
        seeds.push_back(vosk_testing_files::write_bmp({4, 3, bits, bits == 32, pixels, std::nullopt, 0}));
    }
    return seeds;
}
