#include "engine/render/cpu/tga.hpp"

#include <algorithm>
#include <cstring>

#include "engine/render/cpu/masked_pixels.hpp"
#include "engine/render/cpu/stb_decode.hpp"

namespace engine {

namespace {

constexpr std::size_t header_bytes = 18;
constexpr std::uint8_t type_true_colour = 2;
constexpr std::uint8_t type_true_colour_rle = 10;
constexpr std::uint8_t descriptor_top_down = 0x20;

// Writes decoded pixels row by row, in file order, into rows that run bottom-up unless top-down.
class RowWriter {
public:
    RowWriter(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool top_down)
        : pixels_(pixels), width_(width), height_(height), top_down_(top_down) {}

    // Room left in the current row, in pixels (0 once every row is full).
    [[nodiscard]] std::uint32_t room() const noexcept { return row_ < height_ ? width_ - column_ : 0; }
    [[nodiscard]] std::uint8_t* at() const noexcept {
        const std::uint32_t y = top_down_ ? row_ : height_ - 1 - row_;
        return pixels_ + (std::size_t{y} * width_ + column_) * 4;
    }
    void advance(std::uint32_t n) noexcept {
        column_ += n;
        if (column_ == width_) {
            column_ = 0;
            ++row_;
        }
    }

private:
    std::uint8_t* pixels_;
    std::uint32_t width_, height_;
    bool top_down_;
    std::uint32_t row_ = 0;
    std::uint32_t column_ = 0;
};

// Stored B, G, R (, A) to R, G, B, A: inline for the few pixels of a short packet, where the
// converter's set-up would cost more than the pixels.
template <std::size_t PixelBytes>
[[gnu::always_inline]] inline std::uint32_t rgba_of(const std::uint8_t* src) noexcept {
    std::uint32_t p = 0;
    std::memcpy(&p, src, PixelBytes);
    const std::uint32_t alpha = PixelBytes == 4 ? (p & 0xFF000000u) : 0xFF000000u;
    return alpha | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

constexpr std::uint32_t short_packet = 16;

// Run-length packets: a header byte, then one pixel repeated (high bit set) or that many pixels.
// `check_stb_image` has made sure that the packets cover the image.
template <std::size_t PixelBytes>
void decode_runs(const PixelConverter& convert, const std::uint8_t* src, RowWriter& rows) {
    while (rows.room() > 0) {
        const std::uint8_t packet = *src++;
        std::uint32_t count = (packet & 0x7Fu) + 1;
        const bool run = (packet & 0x80) != 0;
        const std::uint32_t rgba = rgba_of<PixelBytes>(src);
        while (count > 0 && rows.room() > 0) {
            const std::uint32_t n = std::min(count, rows.room());
            std::uint8_t* out = rows.at();
            if (run) {
                for (std::uint32_t i = 0; i < n; ++i) {
                    std::memcpy(out + std::size_t{i} * 4, &rgba, 4);
                }
            } else if (n < short_packet) {
                for (std::uint32_t i = 0; i < n; ++i) {
                    const std::uint32_t pixel = rgba_of<PixelBytes>(src + std::size_t{i} * PixelBytes);
                    std::memcpy(out + std::size_t{i} * 4, &pixel, 4);
                }
                src += std::size_t{n} * PixelBytes;
            } else {
                convert(n, src, out);
                src += std::size_t{n} * PixelBytes;
            }
            rows.advance(n);
            count -= n;
        }
        // A run's one pixel, or what a raw packet holds past the image's end: read, not used.
        src += std::size_t{run ? 1 : count} * PixelBytes;
    }
}

} // namespace

bool tga_is_true_colour(std::span<const std::uint8_t> bytes) noexcept {
    return bytes.size() >= header_bytes && bytes[1] == 0 &&
           (bytes[2] == type_true_colour || bytes[2] == type_true_colour_rle) && (bytes[16] == 24 || bytes[16] == 32);
}

vosk_core::Result<Image> decode_tga(std::span<const std::uint8_t> bytes) {
    if (!tga_is_true_colour(bytes)) {
        return decode_with_stb(StbFormat::Tga, bytes);
    }
    VOSK_TRY(const StbImageSize size, check_stb_image(StbFormat::Tga, bytes));
    const std::size_t pixel_bytes = bytes[16] / 8u;
    // Stored B, G, R (, A), little-endian.
    const PixelConverter convert(MaskLayout{static_cast<std::uint32_t>(pixel_bytes),
                                            {0xFF0000u, 0xFF00u, 0xFFu, pixel_bytes == 4 ? 0xFF000000u : 0u},
                                            false});
    Image image;
    image.width = size.width;
    image.height = size.height;
    image.format = ImageFormat::Rgba8;
    std::vector<std::uint8_t>& pixels = image.mips.emplace_back(std::size_t{size.width} * size.height * 4);
    RowWriter rows(pixels.data(), size.width, size.height, (bytes[17] & descriptor_top_down) != 0);
    const std::uint8_t* src = bytes.data() + header_bytes + bytes[0];
    if (bytes[2] == type_true_colour_rle) {
        pixel_bytes == 4 ? decode_runs<4>(convert, src, rows) : decode_runs<3>(convert, src, rows);
    } else {
        for (std::uint32_t y = 0; y < size.height; ++y, src += std::size_t{size.width} * pixel_bytes) {
            convert(size.width, src, rows.at());
            rows.advance(size.width);
        }
    }
    return image;
}

} // namespace engine
