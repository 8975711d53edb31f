/*
 * Picks the image with the largest listed area from an icon or cursor file and returns it in one
 * of two forms. `decode_ico` checks the directory, chooses an entry and looks at the first bytes
 * of its data. A PNG goes to `read_png`, which checks the header and passes the bytes on still
 * compressed; other data goes to `read_bitmap`, which expands it to top-down RGBA. If the chosen
 * image is invalid the whole call fails, with no second try at a smaller one.
 */
#include "vosk-file-readers/src/ico.hpp"

#include <array>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "vosk-core/src/limits.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

namespace {

constexpr std::size_t header_size = 6;
constexpr std::size_t entry_size = 16;
constexpr std::size_t bitmap_header_size = 40;
constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

vosk_core::Error ico_error(std::string_view what) {
    return vosk_core::Error(fmt::format("Invalid ICO image: {}", what));
}

// PNG stores its numbers with the highest byte first. The caller must make sure that four bytes
// exist at `at`.
std::uint32_t read_be32(ByteView b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// The 64-bit parameter takes both the unsigned PNG sides and the signed bitmap sides without
// changing their value.
bool side_ok(std::int64_t side) {
    return side >= 1 && side <= static_cast<std::int64_t>(vosk_core::limits::cursor_image_side);
}

// The 26 bytes needed are 8 of signature, 8 of chunk length and type, 8 of width and height, then
// bit depth and colour type.
vosk_core::Result<IcoImage> read_png(ByteView data) {
    // Signature, IHDR length and type, width, height, bit depth, colour type.
    if (data.size() < 26 || !std::equal(png_signature.begin(), png_signature.end(), data.begin()) ||
        std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        return std::unexpected(ico_error("PNG image without its header"));
    }
    const std::uint32_t width = read_be32(data, 16);
    const std::uint32_t height = read_be32(data, 20);
    if (!side_ok(width) || !side_ok(height)) {
        return std::unexpected(ico_error(fmt::format("image size {} x {} out of range", width, height)));
    }
    // Depth 8 with colour type 6 is RGB plus alpha at one byte per channel. Other kinds are
    // accepted too, but marked `PngOther` so that the caller can tell them apart.
    const bool rgba8 = data[24] == 8 && data[25] == 6;
    return IcoImage{rgba8 ? IcoImage::Format::PngRgba8 : IcoImage::Format::PngOther, width, height,
                    std::vector<std::uint8_t>(data.begin(), data.end())};
}

// Both offsets count from the start of this image's data, not of the ICO file. `palette_size` is
// in colours and is 0 for 24 and 32 bits.
struct Bitmap {
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t bit_count;
    std::uint32_t palette_size;
    std::uint64_t palette_at;
    std::uint64_t pixels_at;
};

vosk_core::Result<Bitmap> read_bitmap_header(ByteView data) {
    const auto size = read_at<std::uint32_t>(data, 0);
    const auto width = read_at<std::int32_t>(data, 4);
    const auto height = read_at<std::int32_t>(data, 8);
    const auto bit_count = read_at<std::uint16_t>(data, 14);
    const auto compression = read_at<std::uint32_t>(data, 16);
    const auto colours_used = read_at<std::uint32_t>(data, 32);
    // `colours_used` is the last field read, so its presence proves that the fields before it are
    // there and may be dereferenced below.
    if (!size || !colours_used || *size < bitmap_header_size || *size > data.size()) {
        return std::unexpected(ico_error("bitmap header cut off"));
    }
    // The stored height covers the colour and the mask bitmaps.
    if (!side_ok(*width) || *height % 2 != 0 || !side_ok(*height / 2)) {
        return std::unexpected(ico_error(fmt::format("bitmap size {} x {} out of range", *width, *height)));
    }
    const std::uint16_t bits = *bit_count;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return std::unexpected(ico_error(fmt::format("unsupported bit count {}", bits)));
    }
    if (*compression != 0) {
        return std::unexpected(ico_error(fmt::format("unsupported compression {}", *compression)));
    }
    std::uint32_t palette = 0;
    if (bits <= 8) {
        // Zero stands for a full table, so 4 bits give 16 colours. A smaller table is allowed, and
        // `pixel_of` handles indexes beyond it.
        palette = *colours_used == 0 ? (1u << bits) : *colours_used;
        if (palette > (1u << bits)) {
            return std::unexpected(ico_error("colour table larger than the bit count allows"));
        }
    }
    // The table follows the header at its stated size, which may exceed 40, with 4 bytes per
    // colour: a 40-byte header and 16 colours put the pixels at 104.
    return Bitmap{static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height / 2), bits, palette, *size,
                  *size + std::uint64_t{palette} * 4};
}

std::uint32_t row_stride(std::uint32_t width, std::uint32_t bits) {
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits fill 30 bytes and take up 32.
    return ((width * bits + 31) / 32) * 4;
}

// The colour index or B, G, R(, A) of pixel x in a stored row.
std::array<std::uint8_t, 4> pixel_of(ByteView data, const Bitmap& bm, const std::uint8_t* row, std::uint32_t x) {
    switch (bm.bit_count) {
    case 32:
        return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]};
    case 24:
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
    default: {
        const std::uint32_t bit = x * bm.bit_count;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts at bit
        // 12, so the shift is 0 and the low half of row[1] is used.
        const std::uint32_t shift = 8 - bm.bit_count - (bit % 8);
        const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bm.bit_count) - 1);
        // An index past the table gives opaque black; looking it up would take pixel data for a
        // colour.
        if (index >= bm.palette_size) {
            return {0, 0, 0, 255};
        }
        const std::uint8_t* c = data.data() + bm.palette_at + std::uint64_t{index} * 4;
        return {c[2], c[1], c[0], 255};
    }
    }
}

vosk_core::Result<IcoImage> read_bitmap(ByteView data) {
    VOSK_TRY(const Bitmap bm, read_bitmap_header(data));
    const std::uint64_t colour_stride = row_stride(bm.width, bm.bit_count);
    const std::uint64_t mask_stride = row_stride(bm.width, 1);
    const std::uint64_t mask_at = bm.pixels_at + colour_stride * bm.height;
    // 32-bit pixels bring their own alpha, so their mask is neither required nor applied.
    const bool has_mask = bm.bit_count < 32;
    const std::uint64_t end = has_mask ? mask_at + mask_stride * bm.height : mask_at;
    // This one check covers the palette, the colour rows and the mask, which lie in that order, so
    // the loops below need no bounds tests. It also comes before the pixel buffer is allocated.
    if (end > data.size()) {
        return std::unexpected(ico_error("bitmap pixels cut off"));
    }
    IcoImage image{IcoImage::Format::Rgba8, bm.width, bm.height, {}};
    image.pixels.resize(std::size_t{bm.width} * bm.height * 4);
    for (std::uint32_t y = 0; y < bm.height; ++y) {
        const std::uint32_t stored = bm.height - 1 - y; // rows are stored bottom-up
        const std::uint8_t* row = data.data() + bm.pixels_at + colour_stride * stored;
        const std::uint8_t* mask = data.data() + mask_at + mask_stride * stored;
        for (std::uint32_t x = 0; x < bm.width; ++x) {
            auto px = pixel_of(data, bm, row, x);
            // A set mask bit makes the pixel transparent but keeps its colour. Pixel 10 is read
            // from mask[1], shifted right by 5.
            if (has_mask && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0) {
                px[3] = 0;
            }
            std::memcpy(image.pixels.data() + (std::size_t{y} * bm.width + x) * 4, px.data(), 4);
        }
    }
    return image;
}

} // namespace

vosk_core::Result<IcoImage> decode_ico(ByteView file) {
    const auto reserved = read_at<std::uint16_t>(file, 0);
    const auto type = read_at<std::uint16_t>(file, 2);
    const auto count = read_at<std::uint16_t>(file, 4);
    if (!reserved || !type || !count || *reserved != 0 || (*type != 1 && *type != 2)) {
        return std::unexpected(ico_error("bad header"));
    }
    // Every entry must fit, not just the chosen one: two entries need 6 + 32 = 38 bytes. The
    // unchecked reads below depend on this.
    if (*count == 0 || header_size + std::uint64_t{*count} * entry_size > file.size()) {
        return std::unexpected(ico_error("directory cut off or empty"));
    }
    std::size_t best = 0;
    std::uint32_t best_area = 0;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::uint8_t* e = file.data() + header_size + i * entry_size;
        // A side of 256 does not fit in a byte and is stored as 0. These sides only rank the
        // entries; the returned size comes from the image's own header.
        const std::uint32_t w = e[0] == 0 ? 256 : e[0];
        const std::uint32_t h = e[1] == 0 ? 256 : e[1];
        // The strict comparison keeps the first of several equally large entries.
        if (w * h > best_area) {
            best = i;
            best_area = w * h;
        }
    }
    const std::uint64_t at = header_size + best * entry_size;
    const std::uint32_t size = *read_at<std::uint32_t>(file, at + 8);
    const std::uint32_t offset = *read_at<std::uint32_t>(file, at + 12);
    // Comparing with the bytes left after `offset` avoids a 32-bit sum of offset and size that
    // could wrap.
    if (offset > file.size() || file.size() - offset < size) {
        return std::unexpected(ico_error("image data outside the file"));
    }
    const ByteView data = file.subspan(offset, size);
    if (data.size() >= png_signature.size() && std::equal(png_signature.begin(), png_signature.end(), data.begin())) {
        return read_png(data);
    }
    return read_bitmap(data);
}

} // namespace vosk_file_readers
