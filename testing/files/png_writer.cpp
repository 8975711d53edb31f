/*
 * Produces PNG bytes in two ways. Plain pixels are reduced to the wanted channels and handed to
 * stb_image_write, which returns its output through a callback; the file-writing functions build
 * on this path. Layouts are assembled here instead: patterned scanlines are generated pass by
 * pass, compressed with zlib and wrapped in chunks with their checksums. On that path the pattern
 * stands for already filtered bytes, so decoded pixels generally differ from it.
 */
#include "testing/files/png_writer.hpp"

#include <stb_image_write.h>
#include <zlib.h>

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <string>
#include <string_view>

namespace vosk_testing_files {

namespace {

// Callback for stb_image_write; `context` is the Bytes being filled, and each call adds to its
// end.
void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Bytes write_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba, int channels) {
    Bytes packed;
    // Row channels - 1 lists the source bytes to keep, so 2 channels take red and alpha (0 and 3).
    // `channels` must be 1 to 4, or the lookup leaves the table.
    const int grey_alpha[4][4] = {{0, -1, -1, -1}, {0, 3, -1, -1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
    // Stops before an incomplete last pixel. `rgba` must still hold width × height pixels, since
    // the encoder reads that many from `packed`.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (int c = 0; c < channels; ++c) {
            packed.push_back(rgba[i + static_cast<std::size_t>(grey_alpha[channels - 1][c])]);
        }
    }
    Bytes out;
    stbi_write_png_to_func(&append, &out, static_cast<int>(width), static_cast<int>(height), channels, packed.data(),
                           static_cast<int>(width) * channels);
    return out;
}

namespace {

// PNG stores its integers with the most significant byte first: 13 becomes 00 00 00 0D.
ByteWriter& be32(ByteWriter& w, std::uint32_t v) {
    return w.u8(static_cast<std::uint8_t>(v >> 24))
        .u8(static_cast<std::uint8_t>(v >> 16))
        .u8(static_cast<std::uint8_t>(v >> 8))
        .u8(static_cast<std::uint8_t>(v));
}

// The checksum covers the type and the data but not the length, and the length counts the data
// alone. An empty IEND thus has length 0 and a checksum over its four letters.
void chunk(ByteWriter& w, std::string_view type, const Bytes& data) {
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
    be32(w, static_cast<std::uint32_t>(data.size())).bytes(typed);
    be32(w, crc);
}

std::uint32_t samples_per_pixel(std::uint8_t colour_type) {
    switch (colour_type) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    // Grey and indexed pixels both store one sample.
    default:
        return 1;
    }
}

} // namespace

Bytes write_png_layout(const PngLayout& layout) {
    const std::uint32_t bits_per_pixel = samples_per_pixel(layout.colour_type) * layout.bit_depth;
    // Adam7 passes: first column, first row, column step, row step.
    constexpr std::array<std::array<std::uint32_t, 4>, 7> adam7 = {
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    constexpr std::array<std::uint32_t, 4> whole = {0, 0, 1, 1};
    Bytes raw;
    std::uint32_t n = 0; // 64 byte values, unevenly spread: larger images get dynamic Huffman codes
    for (std::size_t pass = 0; pass < (layout.interlaced ? adam7.size() : 1); ++pass) {
        const auto& [x0, y0, dx, dy] = layout.interlaced ? adam7[pass] : whole;
        // Rounds up the number of columns this pass covers: at width 4, pass 4 starts at column 2
        // with step 4 and gets (4 - 2 + 3) / 4 = 1. The comparison keeps the unsigned subtraction
        // from wrapping when the image ends before the first column.
        const std::uint32_t columns = layout.width > x0 ? (layout.width - x0 + dx - 1) / dx : 0;
        const std::uint32_t rows = layout.height > y0 ? (layout.height - y0 + dy - 1) / dy : 0;
        // A pass without columns has no scanlines at all; going on would add a lone filter byte
        // for each row.
        if (columns == 0) {
            continue;
        }
        // Rows fill whole bytes: 5 pixels of 1 bit take (5 + 7) / 8 = 1.
        const std::uint32_t row_bytes = (columns * bits_per_pixel + 7) / 8;
        for (std::uint32_t row = 0; row < rows; ++row) {
            // Each scanline starts with its filter type; the cycle restarts with every pass.
            raw.push_back(static_cast<std::uint8_t>(row % 3));
            for (std::uint32_t i = 0; i < row_bytes; ++i) {
                ++n;
                raw.push_back(static_cast<std::uint8_t>(((n * 7) ^ (n >> 3)) & 0x3F));
            }
        }
    }
    // Holds the buffer's capacity on the way into compress2 and the compressed length afterwards,
    // hence the resize.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), layout.zlib_level);
    packed.resize(packed_size);

    ByteWriter w;
    w.bytes(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    ByteWriter header;
    be32(be32(header, layout.width), layout.height).u8(layout.bit_depth).u8(layout.colour_type);
    header.u8(0).u8(0).u8(layout.interlaced ? 1 : 0);
    chunk(w, "IHDR", header.take());
    if (layout.colour_type == 3) {
        Bytes palette;
        // The products wrap at 256: entry 7 is (24, 248, 21), as 7 × 40 = 280.
        for (std::uint32_t i = 0; i < (1u << layout.bit_depth); ++i) {
            palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i * 3)});
        }
        chunk(w, "PLTE", palette);
    }
    // tRNS has to follow PLTE and precede IDAT. For indexed colour it makes entry 0 transparent
    // and entry 1 half transparent; for grey and RGB it names one transparent colour in 16-bit
    // samples, grey 1 or RGB (1, 2, 3).
    if (layout.transparency) {
        chunk(w, "tRNS",
              layout.colour_type == 3   ? Bytes{0, 128}
              : layout.colour_type == 0 ? Bytes{0, 1}
                                        : Bytes{0, 1, 0, 2, 0, 3});
    }
    chunk(w, "IDAT", packed);
    chunk(w, "IEND", {});
    return w.take();
}

vosk_core::Result<void> write_png_file(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                                       const Bytes& rgba) {
    const Bytes png = write_png(width, height, rgba);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open is reported here as well, because the stream stays in its failed state through
    // the write.
    if (!file) {
        return std::unexpected(vosk_core::Error(fmt::format("cannot write {}", path.string())));
    }
    return {};
}

std::filesystem::path write_png_for_a_look(std::string_view name, std::uint32_t width, std::uint32_t height,
                                           const Bytes& rgba) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / (std::string(name) + ".png");
    (void)write_png_file(path, width, height, rgba);
    // The path is returned whether or not the write succeeded; an earlier file of the same name is
    // replaced.
    return path;
}

} // namespace vosk_testing_files
