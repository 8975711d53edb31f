#pragma once

// PNG fixtures through stb_image_write: RGBA8 pixels (top row first) stored with 1 to 4 channels
// (grey, grey-alpha, RGB, RGBA; grey takes the red channel). stb_image_write compresses with fixed
// Huffman codes only, so `write_png_layout` writes the other layouts (bit depths, a colour table,
// interlacing, stored or dynamic-Huffman blocks) around patterned pixel bytes.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "testing/files/byte_writer.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_testing_files {

[[nodiscard]] Bytes write_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba, int channels = 4);

// Writes RGBA8 pixels (row 0 at the top) as a PNG file.
vosk_core::Result<void> write_png_file(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                                       const Bytes& rgba);

// Writes RGBA8 pixels as <temporary directory>/<name>.png, for a look at what a test drew; the path.
std::filesystem::path write_png_for_a_look(std::string_view name, std::uint32_t width, std::uint32_t height,
                                           const Bytes& rgba);

struct PngLayout {
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    std::uint8_t bit_depth = 8;
    std::uint8_t colour_type = 2; // 0 grey, 2 RGB, 3 indexed, 4 grey-alpha, 6 RGBA
    bool interlaced = false;      // Adam7
    bool transparency = false;    // a tRNS chunk
    int zlib_level = 9;           // 0 gives stored blocks; 16 × 16 and larger get dynamic Huffman codes
};

// A PNG of `layout` whose pixel bytes are a fixed pattern, each row with filter 0, 1 or 2 in turn;
// an indexed one gets a colour table of 2^bit_depth entries.
[[nodiscard]] Bytes write_png_layout(const PngLayout& layout);

} // namespace vosk_testing_files
