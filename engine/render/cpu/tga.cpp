#include "engine/render/cpu/tga.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/cpu_features.hpp"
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
// 32-bit packets sixteen pixels at a time, in two 32-byte vectors (AVX2). What bounds the speed is
// the chain from one packet header to the next, so the step to the next header is kept short and a
// branch on the packet kind lets the processor guess it for runs: a raw packet's header is followed
// by its pixels, a run's by one. Next to it, the stores cost what they cost for crossing cache
// lines, not for the memory they write. (In 64-byte vectors with AVX-512 the decode took about a
// tenth longer, and GCC 12 builds a 64-byte shuffle for AVX2 a byte at a time.)
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

// B, G, R, A to R, G, B, A in each pixel.
constexpr Bytes32 swap_red_blue = {2,  1,  0,  3,  6,  5,  4,  7,  10, 9,  8,  11, 14, 13, 12, 15,
                                   18, 17, 16, 19, 22, 21, 20, 23, 26, 25, 24, 27, 30, 29, 28, 31};

// Sixteen stored pixels at `src`, swapped, to `at`. (Vectors by reference or memory: by value
// they would change the calling convention.)
[[gnu::always_inline]] inline void raw16(std::uint8_t* at, const std::uint8_t* src) {
    Bytes32 low;
    Bytes32 high;
    std::memcpy(&low, src, sizeof(low));
    std::memcpy(&high, src + 32, sizeof(high));
    low = __builtin_shuffle(low, swap_red_blue);
    high = __builtin_shuffle(high, swap_red_blue);
    std::memcpy(at, &low, sizeof(low));
    std::memcpy(at + 32, &high, sizeof(high));
}

// The stored pixel at `src`, swapped, as eight: repeated by a broadcast from memory and swapped by
// one shuffle (swapping it first in a register took five more instructions on the chain of a run).
[[gnu::always_inline]] inline void spread8(Bytes32& out, const std::uint8_t* src) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, src, 4); // little-endian: B in the low byte
    out = __builtin_shuffle(reinterpret_cast<Bytes32>(Pixels8{} + pixel), swap_red_blue);
}

// Eight pixels of a run to `at`.
[[gnu::always_inline]] inline void store8(std::uint8_t* at, const Bytes32& v) {
    std::memcpy(at, &v, sizeof(v));
}

// Sixteen pixels of a run to `at`.
[[gnu::always_inline]] inline void store16(std::uint8_t* at, const Bytes32& v) {
    std::memcpy(at, &v, sizeof(v));
    std::memcpy(at + 32, &v, sizeof(v));
}

// `count` pixels of a packet from its pixel `first` on to `at`, sixteen at a time: the last sixteen
// end at the last pixel when there are sixteen or more, and reach up to fifteen past it when there
// are fewer.
template <bool Run>
[[gnu::always_inline]] inline void put_pixels(std::uint8_t* at, const std::uint8_t* packet, std::uint32_t first,
                                              std::uint32_t count, const Bytes32& spread) {
    for (std::uint32_t k = 0;; k += 16) {
        const std::uint32_t s = count > 16 ? std::min(k, count - 16) : 0;
        if constexpr (Run) {
            store16(at + s * 4, spread);
        } else {
            raw16(at + s * 4, packet + 1 + (first + s) * 4);
        }
        if (k + 16 >= count) {
            break;
        }
    }
}

// What the vector loop may read from a packet's header on: the longest packet (its loads past a
// shorter packet read less), and fifteen pixels past it, which a store of fewer than sixteen
// pixels at the start of the next row reads (and which hold the next header).
constexpr std::ptrdiff_t vector_reach = 1 + (128 + 15) * 4;

// Packets while the bytes hold the longest packet, up to `left` pixels (the rest of the image);
// stops at the first packet it does not take, or at `last_row`, the last row in memory, and
// returns the pixels decoded (`src` and `cursor` are then at that packet). A packet that goes on
// into the next row is split at the row's end. A store may reach fifteen pixels past its row's
// end, into the start of the next row in memory: when that row comes later in the file it is
// written over in its turn, and when it came before (rows stored bottom-up) its first sixteen
// pixels are kept aside and put back.
[[gnu::always_inline]] inline std::size_t vector_runs32(const std::uint8_t*& src, const std::uint8_t* end,
                                                        std::size_t left, RowCursor& cursor,
                                                        const std::uint8_t* last_row) {
    const std::uint8_t* p = src;
    const std::uint8_t* const last_packet = end - vector_reach;
    const std::size_t row_bytes = std::size_t{cursor.width} * 4;
    const bool bottom_up = cursor.stride < 0;
    std::uint8_t* row = cursor.row;
    std::uint8_t* at = cursor.at();
    std::uint32_t bound = cursor.width - cursor.column; // pixels left in the row
    const std::uint32_t start_column = cursor.column;
    std::size_t after_row = left - bound; // the pixels of the rows after this one
    std::size_t rows_done = 0;
    if (row == last_row) {
        return 0;
    }
    std::uint8_t next_row_start[64]; // sixteen pixels
    const auto enter_row = [&] {
        if (bottom_up) {
            std::memcpy(&next_row_start, row + row_bytes, sizeof(next_row_start));
        }
    };
    const auto leave_row = [&] {
        if (bottom_up) {
            std::memcpy(row + row_bytes, &next_row_start, sizeof(next_row_start));
        }
    };
    enter_row();
    // Each header is read unsigned, so that the step to the next one is the load and one address
    // sum, and from the packet before it with the step as an offset, so that the load does not wait
    // for the update of `p`.
    std::uint32_t next = *p;
    while (p <= last_packet) {
        const std::uint32_t header = next;
        const bool run = header >= 0x80;
        const std::uint32_t n = (header & 0x7Fu) + 1;
        if (n > bound) [[unlikely]] {
            // A packet that goes on into the next row is split here, unless that row is the last
            // in memory or the rest does not end in it; the plain loop takes those.
            const std::uint32_t rest = n - bound;
            if (after_row == 0 || rest >= cursor.width || row + cursor.stride == last_row) {
                break;
            }
            Bytes32 spread;
            spread8(spread, p + 1);
            if (run) {
                put_pixels<true>(at, p, 0, bound, spread);
            } else {
                put_pixels<false>(at, p, 0, bound, spread);
            }
            leave_row();
            ++rows_done;
            after_row -= cursor.width;
            row += cursor.stride;
            enter_row();
            if (run) {
                put_pixels<true>(row, p, bound, rest, spread);
                p += 5;
            } else {
                put_pixels<false>(row, p, bound, rest, spread);
                p += 5 + std::size_t{header} * 4;
            }
            next = *p;
            at = row + std::size_t{rest} * 4;
            bound = cursor.width - rest;
            continue;
        }
        // (Keeping packets longer than sixteen pixels aside for a loop at the end of the row costs
        // more than the branch the processor cannot guess.)
        if (run) {
            // Short runs are the most common packets in noisy images, and the branch on their
            // length is one the processor guesses (unlike raw packets' lengths).
            Bytes32 spread;
            spread8(spread, p + 1);
            if (n <= 8) {
                store8(at, spread);
            } else {
                store16(at, spread);
                if (n > 16) {
                    put_pixels<true>(at + 64, p, 16, n - 16, spread);
                }
            }
            next = p[5];
            p += 5;
        } else {
            raw16(at, p + 1);
            if (n > 16) {
                put_pixels<false>(at + 64, p, 16, n - 16, Bytes32{});
            }
            const std::size_t step = 5 + std::size_t{header} * 4;
            next = p[step];
            p += step;
        }
        at += n * 4;
        bound -= n;
        if (bound == 0) [[unlikely]] {
            leave_row();
            ++rows_done;
            if (after_row == 0) {
                src = p;
                cursor.column = 0;
                return rows_done * cursor.width - start_column;
            }
            after_row -= cursor.width;
            row += cursor.stride;
            at = row;
            bound = cursor.width;
            if (row == last_row) {
                break;
            }
            enter_row();
        }
    }
    if (row != last_row) {
        leave_row();
    }
    src = p;
    cursor.row = row;
    cursor.column = cursor.width - bound;
    return rows_done * cursor.width + cursor.column - start_column;
}

[[gnu::target("avx2")]] std::size_t vector_runs32_avx2(const std::uint8_t*& src, const std::uint8_t* end,
                                                       std::size_t left, RowCursor& cursor,
                                                       const std::uint8_t* last_row) {
    const std::size_t done = vector_runs32(src, end, left, cursor, last_row);
    _mm256_zeroupper();
    return done;
}
#endif

// One packet, the next at `src`, with the plain loop.
template <std::size_t PixelBytes>
const std::uint8_t* packet_end(const std::uint8_t* src) {
    return src + 1 + ((*src & 0x80) != 0 ? PixelBytes : ((*src & 0x7Fu) + 1) * PixelBytes);
}

// 32-bit packets: the vector loop where it can, the plain loop for each packet it stops at (one
// that goes on into the last row in memory, `last_row`, or past the end of the next row), for that
// row and for the last bytes.
bool decode_runs32(const std::uint8_t* src, const std::uint8_t* end, std::size_t total, RowCursor& rows,
                   const std::uint8_t* last_row, PixelConverter::Instructions instructions) {
    std::size_t done = 0;
#if defined(__x86_64__)
    using Instructions = PixelConverter::Instructions;
    const auto vector = instructions != Instructions::Baseline && has_avx2() ? vector_runs32_avx2 : nullptr;
    while (vector != nullptr && rows.width >= 16 && done < total && end - src >= vector_reach) {
        done += vector(src, end, total - done, rows, last_row);
        if (done == total || end - src < vector_reach) {
            break;
        }
        const std::uint8_t* next = packet_end<4>(src);
        const std::size_t n = std::min<std::size_t>((*src & 0x7Fu) + 1, total - done);
        decode_runs<4>(src, next, done, done + n, rows);
        src = next;
        done += n;
    }
#else
    (void)instructions;
#endif
    return decode_runs<4>(src, end, done, total, rows);
}

} // namespace

bool tga_is_true_colour(std::span<const std::uint8_t> bytes) noexcept {
    return bytes.size() >= header_bytes && bytes[1] == 0 &&
           (bytes[2] == type_true_colour || bytes[2] == type_true_colour_rle) && (bytes[16] == 24 || bytes[16] == 32);
}

vosk_core::Result<Image> decode_tga(std::span<const std::uint8_t> bytes, PixelConverter::Instructions instructions) {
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
            whole = decode_runs32(src, end, total, rows, pixels.data() + (size.height - 1) * row, instructions);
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
                                                false},
                                     instructions);
        const std::size_t row = std::size_t{size.width} * 4;
        for (std::uint32_t y = 0; y < size.height; ++y, src += std::size_t{size.width} * pixel_bytes) {
            convert(size.width, src, pixels.data() + (top_down ? y : size.height - 1 - y) * row);
        }
    }
    return image;
}

} // namespace engine
