#pragma once

// TGA fixtures: true-colour (24 or 32 bits) or grey (8 bits) pixels, raw or run-length encoded,
// stored bottom-up (the format's default) or top-down.

#include <cstdint>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct TgaFixture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t bits = 32; // 32 (BGRA), 24 (BGR) or 8 (grey: the red channel of `pixels`)
    bool rle = false;
    bool top_down = false;
    Bytes pixels;        // RGBA8, top row first
    std::size_t cut = 0; // bytes cut from the end
};

[[nodiscard]] Bytes write_tga(const TgaFixture& tga);

} // namespace vosk_testing_files
