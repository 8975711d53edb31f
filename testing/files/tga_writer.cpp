/*
 * Turns an RGBA8 pixel fixture into TGA bytes. write_tga writes the 18-byte header, has file_order
 * convert and order the pixels, then emits them raw or through write_rle, and cuts the tail last.
 * `pixels` must hold at least width x height x 4 bytes, even for grey.
 */
#include "testing/files/tga_writer.hpp"

#include <algorithm>
#include <cstring>

namespace vosk_testing_files {

namespace {

Bytes stored_pixel(const TgaFixture& tga, std::size_t index) {
    const std::uint8_t* p = tga.pixels.data() + index * 4;
    switch (tga.bits) {
    case 8:
        return {p[0]};
    case 24:
        return {p[2], p[1], p[0]};
    default:
        return {p[2], p[1], p[0], p[3]};
    }
}

// Pixels in file order: rows bottom-up unless top-down.
std::vector<Bytes> file_order(const TgaFixture& tga) {
    std::vector<Bytes> out;
    for (std::uint32_t row = 0; row < tga.height; ++row) {
        const std::uint32_t y = tga.top_down ? row : tga.height - 1 - row;
        for (std::uint32_t x = 0; x < tga.width; ++x) {
            out.push_back(stored_pixel(tga, std::size_t{y} * tga.width + x));
        }
    }
    return out;
}

// Runs of equal pixels become run packets; the rest raw packets, at most 128 pixels each.
void write_rle(ByteWriter& w, const std::vector<Bytes>& pixels) {
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) {
            ++run;
        }
        if (run > 1) {
            // The high bit marks a run and the low seven bits hold its length less one, so 5 equal
            // pixels give 0x84 and one pixel; hence the limit of 128.
            w.u8(static_cast<std::uint8_t>(0x80 | (run - 1))).bytes(pixels[i]);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        // Stops before a pixel that equals its successor, leaving it to start a run: A B C C gives
        // a raw packet of A B, then a run of C.
        while (i + raw < pixels.size() && raw < 128 &&
               (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1])) {
            ++raw;
        }
        w.u8(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) {
            w.bytes(pixels[i + k]);
        }
        i += raw;
    }
}

} // namespace

Bytes write_tga(const TgaFixture& tga) {
    const bool grey = tga.bits == 8;
    // Grey is type 3 and true colour 2; run-length encoding adds 8, giving 11 and 10.
    const std::uint8_t type = static_cast<std::uint8_t>((grey ? 3 : 2) + (tga.rle ? 8 : 0));
    const std::uint8_t descriptor = static_cast<std::uint8_t>((tga.bits == 32 ? 8 : 0) | (tga.top_down ? 0x20 : 0));
    ByteWriter w;
    w.u8(0).u8(0).u8(type).zeros(5).u16(0).u16(0);
    w.u16(static_cast<std::uint16_t>(tga.width)).u16(static_cast<std::uint16_t>(tga.height));
    w.u8(tga.bits).u8(descriptor);
    const std::vector<Bytes> pixels = file_order(tga);
    if (tga.rle) {
        write_rle(w, pixels);
    } else {
        for (const Bytes& p : pixels) {
            w.bytes(p);
        }
    }
    Bytes out = w.take();
    // The cut is clamped, so one longer than the file leaves it empty.
    out.resize(out.size() - std::min(tga.cut, out.size()));
    return out;
}

} // namespace vosk_testing_files
