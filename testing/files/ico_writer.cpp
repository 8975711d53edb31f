/*
 * Builds icon and cursor bytes from the inside out: a bitmap with its mask, an optional hotspot in
 * front, and the directories that describe such images. The bitmap writer turns top-down RGBA
 * pixels into bottom-up rows, either as direct colour or as indexes into a table collected
 * beforehand. The group writer copies its entries' sizes as given, while the file writer computes
 * sizes and offsets from the image data.
 */
#include "testing/files/ico_writer.hpp"

#include <algorithm>
#include <utility>

namespace vosk_testing_files {

namespace {

// The distinct colours of `rgba` (B, G, R, 0 as stored) in first-seen order, and each pixel's index.
std::pair<Bytes, std::vector<std::uint8_t>> colour_table(const Bytes& rgba) {
    Bytes table;
    std::vector<std::uint8_t> indexes;
    // Alpha plays no part in the comparison, so a fully transparent pixel still claims a table
    // entry for its colour.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint8_t bgr0[4] = {rgba[i + 2], rgba[i + 1], rgba[i], 0};
        std::size_t found = 0;
        while (found * 4 < table.size() &&
               !std::equal(bgr0, bgr0 + 4, table.begin() + static_cast<std::ptrdiff_t>(found * 4))) {
            ++found;
        }
        if (found * 4 == table.size()) {
            table.insert(table.end(), bgr0, bgr0 + 4);
        }
        // `found` is either the matching entry or the one just appended. An index fits the byte
        // for up to 256 colours.
        indexes.push_back(static_cast<std::uint8_t>(found));
    }
    return {std::move(table), std::move(indexes)};
}

} // namespace

Bytes write_ico_bitmap(std::uint32_t width, std::uint32_t height, const Bytes& rgba, std::uint16_t bit_count) {
    const bool indexed = bit_count <= 8;
    const auto [table, indexes] = indexed ? colour_table(rgba) : std::pair<Bytes, std::vector<std::uint8_t>>{};
    // Rows are padded to four bytes: 5 pixels at 4 bits are 20 bits, giving a stride of 4; 3
    // pixels at 24 bits are 72 bits, giving 12.
    const std::uint32_t stride = ((width * bit_count + 31) / 32) * 4;
    const std::uint32_t mask_stride = ((width + 31) / 32) * 4;
    ByteWriter w;
    // The doubled height counts the colour rows and the mask rows together.
    w.u32(40).i32(static_cast<std::int32_t>(width)).i32(static_cast<std::int32_t>(height * 2)).u16(1).u16(bit_count);
    w.u32(0).u32(stride * height + mask_stride * height).u32(0).u32(0);
    // Direct-colour bitmaps have an empty table, so the colour count is 0 and the pixels follow
    // the header at once.
    w.u32(static_cast<std::uint32_t>(table.size() / 4)).u32(0).bytes(table);
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::size_t y = height - 1 - row;
        Bytes stored(stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = y * width + x;
            const std::uint8_t* p = rgba.data() + i * 4;
            if (indexed) {
                const std::uint32_t bit = x * bit_count;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 2 starts at bit 8 and
                // shifts by 4 into the high half of byte 1; x = 3 shifts by 0 into the low half.
                stored[bit / 8] |= static_cast<std::uint8_t>(indexes[i] << (8 - bit_count - bit % 8));
            } else {
                const std::size_t at = std::size_t{x} * (bit_count / 8);
                stored[at] = p[2];
                stored[at + 1] = p[1];
                stored[at + 2] = p[0];
                // At 24 bits this byte belongs to the next pixel or lies past the pixel data.
                if (bit_count == 32) {
                    stored[at + 3] = p[3];
                }
            }
        }
        w.bytes(stored);
    }
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::size_t y = height - 1 - row;
        Bytes mask(mask_stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            if (rgba[(y * width + x) * 4 + 3] == 0) {
                // Pixel 9 sets 0x40 in byte 1.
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
    // Image data starts after the 6-byte header and 16 bytes per directory entry. With two images
    // the first is at 38, and if it holds 100 bytes the second is at 138. The data loop below must
    // keep the same order.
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
