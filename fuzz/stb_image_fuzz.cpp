// TGA, PNG and BMP through stb_image over arbitrary bytes, each input tried as all three; a
// decoded image must hold exactly its pixels. Seeds: every TGA kind, PNG channel counts, BMP depths.

#include <cstdlib>
#include <vector>

#include "engine/render/cpu/stb_decode.hpp"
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
    for (const int channels : {1, 2, 3, 4}) {
        seeds.push_back(vosk_testing_files::write_png(4, 3, pixels, channels));
    }
    for (const std::uint16_t bits : {24, 32}) {
        seeds.push_back(vosk_testing_files::write_bmp({4, 3, bits, bits == 32, pixels, std::nullopt, 0}));
    }
    return seeds;
}
