#include "engine/render/cpu/tga.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/render/cpu/masked_pixels.hpp"
#include "engine/render/cpu/stb_decode.hpp"

namespace engine {

namespace {

constexpr std::size_t header_bytes = 18;
constexpr std::uint8_t type_true_colour = 2;
constexpr std::uint8_t type_true_colour_rle = 10;
constexpr std::uint8_t descriptor_top_down = 0x20;

// Stored B, G, R (, A) to R, G, B, A, one pixel.
template <std::size_t PixelBytes>
[[gnu::always_inline]] inline std::uint32_t rgba_of(const std::uint8_t* src) noexcept {
    std::uint32_t p = 0;
    std::memcpy(&p, src, PixelBytes);
    const std::uint32_t alpha = PixelBytes == 4 ? (p & 0xFF000000u) : 0xFF000000u;
    return alpha | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// Where decoded pixels go: file rows are stored bottom-up unless the image says top-down, and each
// is written in its place at once (a pass turning the rows over afterwards costs a seventh of the
// decoding). `row` is the current file row, `column` the next pixel in it.
struct RowCursor {
    std::uint8_t* row;
    std::ptrdiff_t stride; // from one file row to the next: one row of bytes, negative bottom-up
    std::uint32_t width;
    std::uint32_t column = 0;

    [[gnu::always_inline]] std::uint8_t* at() const noexcept { return row + std::size_t{column} * 4; }
    // `n` pixels written at `at()`, none past the row's end.
    [[gnu::always_inline]] void advance(std::uint32_t n) noexcept {
        column += n;
        if (column == width) {
            column = 0;
            row += stride;
        }
    }
};

// Run-length packets: a header byte, then one pixel repeated (high bit set) or that many pixels.
// Decodes pixels [done, total) of the image in file order. False when the bytes end before the
// packets cover the image (the last packet must be whole, as stb_image's check asks). A packet
// may go on into the next row.
template <std::size_t PixelBytes>
bool decode_runs(const std::uint8_t* src, const std::uint8_t* end, std::size_t done, std::size_t total,
                 RowCursor& rows) {
    while (done < total) {
        if (src == end) {
            return false;
        }
        const std::uint8_t packet = *src++;
        const bool run = (packet & 0x80) != 0;
        const std::size_t stored = (packet & 0x7Fu) + 1;
        if (static_cast<std::size_t>(end - src) < (run ? 1 : stored) * PixelBytes) {
            return false;
        }
        const std::size_t n = std::min(stored, total - done);
        const std::uint32_t rgba = rgba_of<PixelBytes>(src);
        for (std::size_t left = n; left > 0;) {
            const std::uint32_t part =
                static_cast<std::uint32_t>(std::min<std::size_t>(left, rows.width - rows.column));
            std::uint8_t* at = rows.at();
            if (run) {
                for (std::uint32_t i = 0; i < part; ++i) {
                    std::memcpy(at + i * 4, &rgba, 4);
                }
            } else {
                for (std::uint32_t i = 0; i < part; ++i, src += PixelBytes) {
                    const std::uint32_t pixel = rgba_of<PixelBytes>(src);
                    std::memcpy(at + i * 4, &pixel, 4);
                }
            }
            rows.advance(part);
            left -= part;
        }
        src += run ? PixelBytes : (stored - n) * PixelBytes;
        done += n;
    }
    return true;
}

#if defined(__x86_64__)
// 32-bit packets eight pixels at a time, without a branch between run and raw packets (they
// alternate unpredictably): a raw packet's pixels are loaded and shuffled, a run's first pixel is
// spread over all eight, and the stores may write past the packet within its row (the next packet
// writes over that). Stops at a packet whose stores would reach past its row's end, or that could
// read past `end`, and returns the pixels decoded; `src` is then at that packet.
[[gnu::target("avx2")]] std::size_t decode_runs32_avx2(const std::uint8_t*& src, const std::uint8_t* end,
                                                       std::size_t total, RowCursor& cursor) {
    // A copy in registers: the stores below could alias the caller's.
    RowCursor rows = cursor;
    alignas(32) std::uint8_t swap[32];
    for (int i = 0; i < 32; ++i) {
        const int channel = i % 4;
        swap[i] = static_cast<std::uint8_t>(i % 16 - channel + (channel == 3 ? 3 : 2 - channel));
    }
    const __m256i control = _mm256_load_si256(reinterpret_cast<const __m256i*>(swap));
    // The longest packet, and what its last load reads past it.
    constexpr std::ptrdiff_t reach = 1 + 128 * 4 + 32;
    std::size_t done = 0;
    const std::uint8_t* p = src;
    while (done < total && end - p >= reach) {
        const unsigned packet = *p;
        const std::size_t stored = (packet & 0x7Fu) + 1;
        const std::size_t n = std::min(stored, total - done);
        // Sixteen pixels are stored whatever the packet's length: most packets are shorter, and a
        // test of the length between eight and sixteen would mispredict as often as it helps.
        if (rows.column + std::max<std::size_t>(16, (n + 7) & ~std::size_t{7}) > rows.width) [[unlikely]] {
            break;
        }
        const __m256i run = _mm256_set1_epi32(-static_cast<int>(packet >> 7));
        const __m256i first = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), control);
        const __m256i second =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1 + 32)), control);
        const __m256i spread = _mm256_permutevar8x32_epi32(first, _mm256_setzero_si256());
        std::uint8_t* at = rows.at();
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(first, spread, run));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 32), _mm256_blendv_epi8(second, spread, run));
        for (std::size_t k = 16; k < n; k += 8) {
            const __m256i raw =
                _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1 + k * 4)), control);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + k * 4), _mm256_blendv_epi8(raw, spread, run));
        }
        p += 1 + ((packet & 0x80) != 0 ? 4 : stored * 4);
        rows.advance(static_cast<std::uint32_t>(n));
        done += n;
    }
    src = p;
    cursor = rows;
    _mm256_zeroupper();
    return done;
}

bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// One packet, the next at `src`, with the plain loop.
template <std::size_t PixelBytes>
const std::uint8_t* packet_end(const std::uint8_t* src) {
    return src + 1 + ((*src & 0x80) != 0 ? PixelBytes : ((*src & 0x7Fu) + 1) * PixelBytes);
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
    const bool rle = bytes[2] == type_true_colour_rle;
    // Run-length data is checked as it is decoded: a walk over the packets beforehand costs a third
    // of the decoding.
    VOSK_TRY(const StbImageSize size, check_stb_image(StbFormat::Tga, bytes, !rle));
    const std::size_t pixel_bytes = bytes[16] / 8u;
    Image image;
    image.width = size.width;
    image.height = size.height;
    image.format = ImageFormat::Rgba8;
    const std::size_t total = std::size_t{size.width} * size.height;
    ImageLevel& pixels = image.mips.emplace_back(total * 4);
    const bool top_down = (bytes[17] & descriptor_top_down) != 0;
    const std::size_t offset = header_bytes + bytes[0];
    if (rle) {
        if (offset > bytes.size()) {
            return std::unexpected(vosk_core::Error(std::string(tga_cut_short)));
        }
        const std::uint8_t* src = bytes.data() + offset;
        const std::uint8_t* end = bytes.data() + bytes.size();
        const std::ptrdiff_t row = std::ptrdiff_t{size.width} * 4;
        RowCursor rows{pixels.data() + (top_down ? 0 : (size.height - 1) * row), top_down ? row : -row, size.width};
        bool whole = false;
        if (pixel_bytes == 4) {
            std::size_t done = 0;
#if defined(__x86_64__)
            // The vector loop stops at a packet near its row's end: that one goes through the plain
            // loop, and the vector loop goes on after it.
            while (has_avx2() && done < total) {
                done += decode_runs32_avx2(src, end, total - done, rows);
                if (done == total || end - src < 1 + 128 * 4 + 32) {
                    break;
                }
                const std::uint8_t* next = packet_end<4>(src);
                const std::size_t n = std::min<std::size_t>((*src & 0x7Fu) + 1, total - done);
                decode_runs<4>(src, next, done, done + n, rows);
                src = next;
                done += n;
            }
#endif
            whole = decode_runs<4>(src, end, done, total, rows);
        } else {
            whole = decode_runs<3>(src, end, 0, total, rows);
        }
        if (!whole) {
            return std::unexpected(vosk_core::Error(std::string(tga_cut_short)));
        }
    } else {
        const std::uint8_t* src = bytes.data() + offset;
        // Stored B, G, R (, A), little-endian.
        const PixelConverter convert(MaskLayout{static_cast<std::uint32_t>(pixel_bytes),
                                                {0xFF0000u, 0xFF00u, 0xFFu, pixel_bytes == 4 ? 0xFF000000u : 0u},
                                                false});
        const std::size_t row = std::size_t{size.width} * 4;
        for (std::uint32_t y = 0; y < size.height; ++y, src += std::size_t{size.width} * pixel_bytes) {
            convert(size.width, src, pixels.data() + (top_down ? y : size.height - 1 - y) * row);
        }
    }
    return image;
}

} // namespace engine
