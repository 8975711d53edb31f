#pragma once

// An RGBA8 image to paint the generated interface and world textures on: rectangles, bevelled
// frames, discs and text. Text is laid out with stb_truetype from a DejaVu face found on the host
// (the Debian fonts-dejavu-core package); a host without it cannot generate the data, and the first
// text drawn says so and ends the program. Not thread-safe: one canvas per thread.

#include <cstdint>
#include <string_view>

#include "testing/files/byte_writer.hpp"
#include "testing/files/dds_writer.hpp"

namespace vosk_testing_sample_data {

using vosk_testing_files::Rgba8;

struct Canvas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    vosk_testing_files::Bytes rgba; // row by row, top first

    Canvas(std::uint32_t w, std::uint32_t h, Rgba8 fill = {0, 0, 0, 0});

    void fill(int x, int y, int w, int h, Rgba8 colour);
    // A frame `thickness` wide along the rectangle's inner edge; `light` on the top and left,
    // `dark` on the bottom and right (equal colours give a flat frame).
    void frame(int x, int y, int w, int h, Rgba8 light, Rgba8 dark, int thickness = 1);
    // A vertical blend from `top` to `bottom` over the rectangle.
    void gradient(int x, int y, int w, int h, Rgba8 top, Rgba8 bottom);
    void disc(float cx, float cy, float radius, Rgba8 colour);
    // UTF-8 text `pixels` high, centred on (cx, cy), clipped to the canvas; bold picks the bold face.
    void text(std::string_view utf8, float cx, float cy, float pixels, Rgba8 colour, bool bold = false);
    // The width the text would take.
    [[nodiscard]] static float text_width(std::string_view utf8, float pixels, bool bold = false);

    void blend(int x, int y, Rgba8 colour, float coverage);
    // Copies `other` with its top left at (x, y).
    void paste(const Canvas& other, int x, int y);
};

// The canvas as an uncompressed one-level DDS (R, G, B, A bytes), so that text stays sharp.
[[nodiscard]] vosk_testing_files::Bytes canvas_dds(const Canvas& canvas);
// The canvas as DXT1 with its full chain of box-filtered levels (the sides powers of two), for
// world textures that are seen from afar.
[[nodiscard]] vosk_testing_files::Bytes canvas_dds_mipmapped(const Canvas& canvas);

} // namespace vosk_testing_sample_data
