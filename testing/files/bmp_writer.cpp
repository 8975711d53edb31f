/*
 * Encodes RGBA8 pixels as a BMP, reordering channels and rows on the way. The cut is made on the
 * finished bytes, so the header sizes still describe the whole file.
 */
#include "testing/files/bmp_writer.hpp"

#include <algorithm>

namespace vosk_testing_files {

Bytes write_bmp(const BmpFixture& bmp) {
    const std::uint32_t pixel_bytes = bmp.bits / 8;
    // Rounds each row up to a multiple of 4: three 24-bit pixels take 9 bytes, stored as 12.
    const std::uint32_t stride = (bmp.width * pixel_bytes + 3) / 4 * 4;
    const std::uint32_t data_size = stride * bmp.height;
    constexpr std::uint32_t headers = 14 + 40;
    ByteWriter w;
    w.bytes("BM").u32(headers + data_size).u32(0).u32(bmp.data_offset.value_or(headers));
    const auto height = static_cast<std::int32_t>(bmp.height);
    w.u32(40).i32(static_cast<std::int32_t>(bmp.width)).i32(bmp.top_down ? -height : height);
    w.u16(1).u16(bmp.bits).u32(0).u32(data_size).i32(2835).i32(2835).u32(0).u32(0);
    for (std::uint32_t row = 0; row < bmp.height; ++row) {
        // Bottom-up storage with height 3 reads source rows 2, 1, 0.
        const std::uint32_t y = bmp.top_down ? row : bmp.height - 1 - row;
        for (std::uint32_t x = 0; x < bmp.width; ++x) {
            const std::uint8_t* p = bmp.pixels.data() + (std::size_t{y} * bmp.width + x) * 4;
            w.u8(p[2]).u8(p[1]).u8(p[0]);
            if (bmp.bits == 32) {
                w.u8(p[3]);
            }
        }
        w.zeros(stride - bmp.width * pixel_bytes);
    }
    Bytes out = w.take();
    // Clamped so an oversized cut leaves an empty file instead of wrapping the size.
    out.resize(out.size() - std::min(bmp.cut, out.size()));
    return out;
}

} // namespace vosk_testing_files
