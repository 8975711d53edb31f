/*
 * Generates the small fixed textures of the sample tree and stores them by path. One-colour images
 * and two-coloured strips become DDS files, while the arrow is computed pixel by pixel and written
 * as TGA. Nothing is read from disk or kept between calls.
 */
#include "testing/sample_data/image_files.hpp"

#include <array>

#include "testing/files/tga_writer.hpp"

namespace vosk_testing_sample_data {

namespace {

using vosk_testing_files::Bytes;
using vosk_testing_files::DdsLayout;
using vosk_testing_files::Rgba8;

// `cells` cells side by side, each `cell` pixels square, alternating two colours, as DXT5 with
// its full chain (a digit strip: ten digits, or the miss figure's four quarters).
Bytes strip_dds(std::uint32_t cells, std::uint32_t cell, Rgba8 a, Rgba8 b) {
    vosk_testing_files::DdsFixture dds;
    dds.layout = DdsLayout::Dxt5;
    dds.width = cells * cell;
    dds.height = cell;
    std::uint32_t w = dds.width;
    std::uint32_t h = dds.height;
    std::uint32_t level_cell = cell;
    // Each level is painted anew instead of filtered, with the cell halved along with the sides,
    // so cell edges stay sharp: ten cells of 16 go from 160 × 16 to 80 × 8 with 8-pixel cells. The
    // cell width stops at 1, which keeps the division by level_cell valid; in the levels after
    // that the colours simply alternate.
    while (true) {
        Bytes pixels;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const Rgba8& c = (x / level_cell) % 2 == 0 ? a : b;
                pixels.insert(pixels.end(), c.begin(), c.end());
            }
        }
        dds.levels.push_back(vosk_testing_files::encode_dds_level(dds.layout, w, h, pixels));
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        level_cell = std::max(1u, level_cell / 2);
    }
    return vosk_testing_files::write_dds(dds);
}

// An arrow pointing up: opaque yellow on transparent, 16 × 16, 32-bit run-length TGA.
Bytes arrow_tga() {
    constexpr std::uint32_t side = 16;
    vosk_testing_files::TgaFixture tga{side, side, 32, true, false, {}, 0};
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            // The arrow widens by one pixel on each side every two rows: row 0 has only x = 8, row
            // 8 covers 4 to 12, and row 15 covers 1 to 15.
            const std::uint32_t half = y / 2;
            const bool inside = x + half >= side / 2 && x <= side / 2 + half;
            const Rgba8 c = inside ? Rgba8{255, 220, 0, 255} : Rgba8{0, 0, 0, 0};
            tga.pixels.insert(tga.pixels.end(), c.begin(), c.end());
        }
    }
    return write_tga(tga);
}

} // namespace

Bytes sample_dds(std::uint32_t side, Rgba8 color) {
    const Rgba8 colors[] = {color};
    // DXT1 cannot store partial alpha, so a colour such as the trail's, with alpha 160, needs
    // DXT5.
    const DdsLayout layout = color[3] == 255 ? DdsLayout::Dxt1 : DdsLayout::Dxt5;
    return vosk_testing_files::write_dds(vosk_testing_files::solid_dds(layout, side, side, colors));
}

void add_image_files(SampleDataTree& tree) {
    tree.files["ETC/SPECULAR_SPHEREMAP.DDS"] = sample_dds(32, {128, 128, 128, 255});
    tree.files["3DDATA/EFFECT/TRAIL.DDS"] = sample_dds(16, {255, 255, 255, 160});
    tree.files["3DDATA/EFFECT/SPECIAL/DIGITNUMBER01.DDS"] = strip_dds(10, 16, {255, 255, 255, 255}, {255, 200, 0, 255});
    tree.files["3DDATA/EFFECT/SPECIAL/DIGITNUMBER02.DDS"] = strip_dds(10, 16, {255, 60, 60, 255}, {255, 140, 0, 255});
    tree.files["3DDATA/EFFECT/SPECIAL/DIGITNUMBERMISS.DDS"] =
        strip_dds(4, 16, {200, 200, 255, 255}, {120, 120, 255, 255});
    tree.files["3DDATA/CONTROL/RES/SOKET.DDS"] = sample_dds(32, {90, 90, 90, 255});
    tree.files["3DDATA/CONTROL/RES/MINIMAP_ARROW.TGA"] = arrow_tga();
}

} // namespace vosk_testing_sample_data
