#pragma once

// PNG fixtures through stb_image_write: RGBA8 pixels (top row first) stored with 1 to 4 channels
// (grey, grey-alpha, RGB, RGBA; grey takes the red channel).

#include <cstdint>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

[[nodiscard]] Bytes write_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba, int channels = 4);

} // namespace vosk_testing_files
