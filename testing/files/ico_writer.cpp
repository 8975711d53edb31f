#include "testing/files/ico_writer.hpp"

namespace vosk_testing_files {

Bytes write_ico_bitmap(std::uint32_t width, std::uint32_t height, const Bytes& rgba, std::uint16_t bit_count) {
    const std::uint32_t bytes_per_pixel = bit_count / 8;
    const std::uint32_t stride = ((width * bit_count + 31) / 32) * 4;
    const std::uint32_t mask_stride = ((width + 31) / 32) * 4;
    ByteWriter w;
    w.u32(40).i32(static_cast<std::int32_t>(width)).i32(static_cast<std::int32_t>(height * 2)).u16(1).u16(bit_count);
    w.u32(0).u32(stride * height + mask_stride * height).u32(0).u32(0).u32(0).u32(0);
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::size_t y = height - 1 - row;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba.data() + (y * width + x) * 4;
            w.u8(p[2]).u8(p[1]).u8(p[0]);
            if (bytes_per_pixel == 4) {
                w.u8(p[3]);
            }
        }
        w.zeros(stride - width * bytes_per_pixel);
    }
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::size_t y = height - 1 - row;
        Bytes mask(mask_stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            if (rgba[(y * width + x) * 4 + 3] == 0) {
                mask[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        w.bytes(mask);
    }
    return w.take();
}

Bytes write_cursor_resource(std::uint16_t hotspot_x, std::uint16_t hotspot_y, const Bytes& image) {
    ByteWriter w;
    w.u16(hotspot_x).u16(hotspot_y).bytes(image);
    return w.take();
}

Bytes write_cursor_group(const std::vector<CursorGroupEntry>& entries, std::uint16_t type) {
    ByteWriter w;
    w.u16(0).u16(type).u16(static_cast<std::uint16_t>(entries.size()));
    for (const CursorGroupEntry& e : entries) {
        w.u16(e.width).u16(e.height).u16(e.planes).u16(e.bit_count).u32(e.size).u16(e.id);
    }
    return w.take();
}

Bytes write_ico_file(const std::vector<IcoFileImage>& images, std::uint16_t type) {
    ByteWriter w;
    w.u16(0).u16(type).u16(static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const IcoFileImage& image : images) {
        w.u8(image.width).u8(image.height).u8(0).u8(0);
        w.u16(image.planes_or_hotspot_x).u16(image.bit_count_or_hotspot_y);
        w.u32(static_cast<std::uint32_t>(image.data.size())).u32(offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const IcoFileImage& image : images) {
        w.bytes(image.data);
    }
    return w.take();
}

} // namespace vosk_testing_files
