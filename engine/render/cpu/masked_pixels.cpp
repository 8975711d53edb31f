#include "engine/render/cpu/masked_pixels.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/cpu_features.hpp"

namespace engine {

namespace {

// (v × mul + add) >> post equals the rounded scale of an n-bit value to 8 bits, for n of 1 to 8, and
// stays below 2¹⁶ on the way: the lanes path computes it in 16-bit lanes.
struct ScaleTerms {
    std::uint32_t mul, add, post;
};
constexpr std::array<ScaleTerms, 9> scale_terms = {{
    {0, 0, 0},
    {255, 0, 0},
    {85, 0, 0},
    {73, 0, 1},
    {17, 0, 0},
    {527, 23, 6},
    {259, 33, 6},
    {129, 0, 6},
    {1, 0, 0},
}};

constexpr bool scale_terms_are_exact() {
    for (std::uint32_t bits = 1; bits <= 8; ++bits) {
        const std::uint32_t max = (1u << bits) - 1;
        const ScaleTerms t = scale_terms[bits];
        for (std::uint32_t v = 0; v <= max; ++v) {
            const std::uint32_t lanes = v * t.mul + t.add;
            if (lanes > 0xFFFF || (lanes >> t.post) != (v * 255 + max / 2) / max) {
                return false;
            }
        }
    }
    return true;
}
static_assert(scale_terms_are_exact());

// The per-channel conversion: a table from each value of a channel of up to 8 bits, wider channels
// scaled on the fly.
class PlainChannel {
public:
    PlainChannel(std::uint32_t mask, std::uint8_t when_absent) : mask_(mask), absent_(when_absent) {
        if (mask_ == 0) {
            return;
        }
        shift_ = std::countr_zero(mask_);
        max_ = std::uint64_t{mask_} >> shift_;
        if (max_ <= 0xFF) {
            for (std::uint64_t v = 0; v <= max_; ++v) {
                table_.push_back(scale(v));
            }
        }
    }
    [[nodiscard]] std::uint8_t operator()(std::uint32_t pixel) const {
        if (mask_ == 0) {
            return absent_;
        }
        const std::uint64_t v = (pixel & mask_) >> shift_;
        return table_.empty() ? scale(v) : table_[v];
    }

private:
    [[nodiscard]] std::uint8_t scale(std::uint64_t v) const {
        return static_cast<std::uint8_t>((v * 255 + max_ / 2) / max_);
    }

    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint64_t max_ = 0;
    std::uint8_t absent_ = 0;
    std::vector<std::uint8_t> table_;
};

template <std::size_t PixelBytes>
void convert_plain(const MaskLayout& layout, std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
    const PlainChannel r(layout.masks[0], 0);
    const PlainChannel g(layout.masks[1], 0);
    const PlainChannel b(layout.masks[2], 0);
    const PlainChannel a(layout.masks[3], 255);
    for (std::size_t i = 0; i < count; ++i, src += PixelBytes, out += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, src, PixelBytes);
        out[0] = r(pixel);
        out[1] = layout.luminance ? out[0] : g(pixel);
        out[2] = layout.luminance ? out[0] : b(pixel);
        out[3] = a(pixel);
    }
}

// Each channel is a whole byte of the pixel (or absent): moving bytes is the whole conversion.
// `index` gives, for each byte of an RGBA8 pixel, the byte of the source pixel it comes from, or
// 0x80 for none (then `fill` gives it).
struct ByteShuffle {
    std::uint8_t index[4];
    std::uint32_t fill;
};

template <std::size_t PixelBytes>
void shuffle_scalar(const ByteShuffle& shuffle, std::size_t count, const std::uint8_t* __restrict src,
                    std::uint8_t* __restrict out) {
    std::uint32_t shifts[4];
    std::uint32_t masks[4];
    for (int i = 0; i < 4; ++i) {
        const bool present = shuffle.index[i] < 4;
        shifts[i] = present ? 8u * shuffle.index[i] : 0u;
        masks[i] = present ? 0xFFu : 0u;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = 0;
        std::memcpy(&p, src + i * PixelBytes, PixelBytes);
        const std::uint32_t rgba = shuffle.fill | ((p >> shifts[0]) & masks[0]) | (((p >> shifts[1]) & masks[1]) << 8) |
                                   (((p >> shifts[2]) & masks[2]) << 16) | (((p >> shifts[3]) & masks[3]) << 24);
        std::memcpy(out + i * 4, &rgba, 4);
    }
}

#if defined(__x86_64__)
// Four-byte pixels eight at a time: one byte shuffle (VPSHUFB) of every 32 bytes.
[[gnu::target("avx2")]] void shuffle4_avx2(const ByteShuffle& shuffle, std::size_t count,
                                           const std::uint8_t* __restrict src, std::uint8_t* __restrict out) {
    alignas(32) std::uint8_t control[32];
    alignas(32) std::uint8_t fill[32];
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t from = shuffle.index[i % 4];
        // A control byte with its high bit set gives 0; the fill then sets it.
        control[i] = from < 4 ? static_cast<std::uint8_t>(i % 16 / 4 * 4 + from) : 0x80;
        fill[i] = static_cast<std::uint8_t>(shuffle.fill >> (8 * (i % 4)));
    }
    const __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(control));
    const __m256i f = _mm256_load_si256(reinterpret_cast<const __m256i*>(fill));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), _mm256_or_si256(_mm256_shuffle_epi8(p, c), f));
    }
    // The compiler leaves this out before the tail call below, and SSE code after dirty upper
    // halves runs several times slower.
    _mm256_zeroupper();
    shuffle_scalar<4>(shuffle, count - i, src + i * 4, out + i * 4);
}
#else
void shuffle4_avx2(const ByteShuffle& shuffle, std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
    shuffle_scalar<4>(shuffle, count, src, out);
}
#endif

// Pixels of one or two bytes with channels of up to 8 bits, a vector of 16-bit lanes at a time
// with the exact terms above. The body is written once and compiled for each instruction set: 32
// lanes for AVX-512, 16 for AVX2 and for the baseline (two SSE2 instructions per step). RGB565, the
// common layout, has copies of its own with its channels as constants: the compiler then drops
// the steps that do nothing for it (the absent alpha, the masks of the top and bottom channels),
// a third of the work.
template <std::size_t Lanes>
struct LaneVectors;
template <>
struct LaneVectors<16> {
    using U8 = std::uint8_t __attribute__((vector_size(16)));
    using U16 = std::uint16_t __attribute__((vector_size(32)));
    // Lanes of rg and ba interleaved, the first and the second half of the pixels.
    static constexpr U16 low = {0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23};
    static constexpr U16 high = {8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31};
};
template <>
struct LaneVectors<32> {
    using U8 = std::uint8_t __attribute__((vector_size(32)));
    using U16 = std::uint16_t __attribute__((vector_size(64)));
    static constexpr U16 low = {0, 32, 1, 33, 2,  34, 3,  35, 4,  36, 5,  37, 6,  38, 7,  39,
                                8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47};
    static constexpr U16 high = {16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55,
                                 24, 56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63};
};

// One channel's terms in lanes, made once per loop. The multiplier is hidden from the compiler: a
// constant one (RGB565's) would otherwise become shifts and adds, four instructions for the one
// multiply.
template <class U16>
struct LaneTerms {
    int shift;
    U16 max, mul, add;
    int post;
};

template <class U16, class Channel>
[[gnu::always_inline]] inline LaneTerms<U16> lane_terms(const Channel& ch) {
    U16 mul = U16{} + static_cast<std::uint16_t>(ch.mul);
    if (ch.max != 0) {
        asm("" : "+m"(mul));
    }
    return {static_cast<int>(ch.shift), U16{} + static_cast<std::uint16_t>(ch.max), mul,
            U16{} + static_cast<std::uint16_t>(ch.add), static_cast<int>(ch.post)};
}

// By reference: vectors by value would change the calling convention with AVX.
template <class U16>
[[gnu::always_inline]] inline void scale_lanes(U16& out, const U16& p, const LaneTerms<U16>& t) {
    out = ((((p >> t.shift) & t.max) * t.mul) + t.add) >> t.post;
}

// `Alpha` false: the layout has none (the fill gives it).
template <std::size_t Lanes, std::size_t PixelBytes, bool Luminance, bool Alpha = true>
[[gnu::always_inline]] inline void lanes_step(const LaneTerms<typename LaneVectors<Lanes>::U16> (&c)[4],
                                              std::uint32_t fill, const std::uint8_t* __restrict src,
                                              std::uint8_t* __restrict out) {
    using V = LaneVectors<Lanes>;
    using U16 = typename V::U16;
    U16 p;
    if constexpr (PixelBytes == 2) {
        std::memcpy(&p, src, sizeof(U16));
    } else {
        typename V::U8 bytes;
        std::memcpy(&bytes, src, sizeof(bytes));
        p = __builtin_convertvector(bytes, U16);
    }
    U16 r, g, b, a;
    scale_lanes(r, p, c[0]);
    if constexpr (Luminance) {
        g = b = r;
    } else {
        scale_lanes(g, p, c[1]);
        scale_lanes(b, p, c[2]);
    }
    if constexpr (Alpha) {
        scale_lanes(a, p, c[3]);
    } else {
        a = U16{};
    }
    const U16 rg = r | (g << 8) | static_cast<std::uint16_t>(fill);
    const U16 ba = b | (a << 8) | static_cast<std::uint16_t>(fill >> 16);
    const U16 first = __builtin_shuffle(rg, ba, V::low);
    const U16 second = __builtin_shuffle(rg, ba, V::high);
    std::memcpy(out, &first, sizeof(U16));
    std::memcpy(out + sizeof(U16), &second, sizeof(U16));
}

// `count` pixels through `step`, which converts `Lanes` pixels from its source to its output.
template <std::size_t Lanes, std::size_t PixelBytes, class Step>
[[gnu::always_inline]] inline void step_loop(std::size_t count, const std::uint8_t* __restrict src,
                                             std::uint8_t* __restrict out, const Step& step) {
    // Fewer than a step of pixels, through a buffer.
    const auto part = [&](std::size_t at, std::size_t n) {
        std::uint8_t part_src[Lanes * PixelBytes] = {};
        std::uint8_t part_out[Lanes * 4];
        std::memcpy(part_src, src + at * PixelBytes, n * PixelBytes);
        step(part_src, part_out);
        std::memcpy(out + at * 4, part_out, n * 4);
    };
    // The first pixels up to a cache line of the output: a store across two lines costs two, and
    // the output (twice the input or more) is what the loop waits for.
    std::size_t i = 0;
    if (reinterpret_cast<std::uintptr_t>(out) % 4 == 0) {
        i = std::min(count, (64 - reinterpret_cast<std::uintptr_t>(out) % 64) % 64 / 4);
        if (i > 0) {
            part(0, i);
        }
    }
    for (; i + Lanes <= count; i += Lanes) {
        step(src + i * PixelBytes, out + i * 4);
    }
    if (i < count) {
        part(i, count - i);
    }
}

template <std::size_t Lanes, std::size_t PixelBytes, bool Luminance, bool Alpha = true, class Channel>
[[gnu::always_inline]] inline void lanes_loop(const Channel (&c)[4], std::uint32_t fill, std::size_t count,
                                              const std::uint8_t* __restrict src, std::uint8_t* __restrict out) {
    using U16 = typename LaneVectors<Lanes>::U16;
    const LaneTerms<U16> terms[4] = {lane_terms<U16>(c[0]), lane_terms<U16>(c[1]), lane_terms<U16>(c[2]),
                                     lane_terms<U16>(c[3])};
    step_loop<Lanes, PixelBytes>(count, src, out,
                                 [&](const std::uint8_t* __restrict from, std::uint8_t* __restrict to) {
                                     lanes_step<Lanes, PixelBytes, Luminance, Alpha>(terms, fill, from, to);
                                 });
}

using Kernel = PixelConverter::Kernel;

template <std::size_t PixelBytes, bool Luminance, class Channel>
void lanes_baseline(const Channel (&c)[4], std::uint32_t fill, std::size_t count, const std::uint8_t* src,
                    std::uint8_t* out) {
    lanes_loop<16, PixelBytes, Luminance>(c, fill, count, src, out);
}

#if defined(__x86_64__)
template <std::size_t PixelBytes, bool Luminance, class Channel>
[[gnu::target("avx2")]] void lanes_avx2(const Channel (&c)[4], std::uint32_t fill, std::size_t count,
                                        const std::uint8_t* src, std::uint8_t* out) {
    lanes_loop<16, PixelBytes, Luminance>(c, fill, count, src, out);
    _mm256_zeroupper();
}

template <std::size_t PixelBytes, bool Luminance, class Channel>
[[gnu::target("avx512f,avx512bw")]] void lanes_avx512(const Channel (&c)[4], std::uint32_t fill, std::size_t count,
                                                      const std::uint8_t* src, std::uint8_t* out) {
    lanes_loop<32, PixelBytes, Luminance>(c, fill, count, src, out);
    _mm256_zeroupper();
}
#endif

template <std::size_t PixelBytes, bool Luminance, class Channel>
void convert_lanes16(Kernel kernel, const Channel (&c)[4], std::uint32_t fill, std::size_t count,
                     const std::uint8_t* src, std::uint8_t* out) {
#if defined(__x86_64__)
    if (kernel == Kernel::Avx512 || kernel == Kernel::Avx512Vbmi) {
        lanes_avx512<PixelBytes, Luminance>(c, fill, count, src, out);
        return;
    }
    if (kernel == Kernel::Avx2) {
        lanes_avx2<PixelBytes, Luminance>(c, fill, count, src, out);
        return;
    }
#endif
    lanes_baseline<PixelBytes, Luminance>(c, fill, count, src, out);
}

// RGB565 with its terms as constants (see `PixelConverter::PixelConverter` for how they are made).
struct ConstantChannel {
    std::uint32_t shift, max, mul, add, post;
};
constexpr ConstantChannel rgb565_channels[4] = {
    {11, 0x1F, 527, 23, 6}, {5, 0x3F, 259, 33, 6}, {0, 0x1F, 527, 23, 6}, {0, 0, 0, 0, 0}};
constexpr std::uint32_t rgb565_fill = 0xFF000000u;

void rgb565_baseline(std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
    lanes_loop<16, 2, false, false>(rgb565_channels, rgb565_fill, count, src, out);
}

#if defined(__x86_64__)
// RGB565 sixteen pixels at a time in 16-bit lanes, each channel scaled by one rounding multiply
// (VPMULHRSW: (x × k + 2¹⁴) >> 15) of its bits at a place where that rounding is exact: red at bits
// 8 to 12, green where it is, at bits 5 to 10. Blue, at bits 8 to 12 too, has bits 13 to 15 and 0
// to 7 set rather than cleared: as a signed lane that is its bits less 7,967, and the multiply
// then gives its scaled value less 256, which is the value with alpha 255 above it. (The lanes
// loop's terms take three steps more a channel, and its interleave of the lanes crosses the halves
// of the vector, which GCC builds from several permutes.) The pixels are loaded with their quarters
// reordered (0, 2, 1, 3), so that the interleave within each half gives them in order.
[[gnu::target("avx2"), gnu::always_inline]] inline void rgb565_avx2_step(const std::uint8_t* src, std::uint8_t* out) {
    const __m256i p =
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), 0b11'01'10'00);
    const __m256i r = _mm256_mulhrs_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 3), _mm256_set1_epi16(0x1F00)),
                                          _mm256_set1_epi16(1053));
    const __m256i g = _mm256_mulhrs_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x07E0)), _mm256_set1_epi16(4145));
    const __m256i ba =
        _mm256_mulhrs_epi16(_mm256_or_si256(_mm256_slli_epi16(p, 8), _mm256_set1_epi16(static_cast<short>(0xE0E1))),
                            _mm256_set1_epi16(1053));
    const __m256i rg = _mm256_or_si256(r, _mm256_slli_epi16(g, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_unpacklo_epi16(rg, ba));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_unpackhi_epi16(rg, ba));
}

[[gnu::target("avx2")]] void rgb565_avx2(std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
    step_loop<16, 2>(count, src, out, rgb565_avx2_step);
    _mm256_zeroupper();
}

[[gnu::target("avx512f,avx512bw")]] void rgb565_avx512(std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
    lanes_loop<32, 2, false, false>(rgb565_channels, rgb565_fill, count, src, out);
    _mm256_zeroupper();
}
#endif

#if defined(__x86_64__)
// RGB565 sixteen pixels at a time as lookups: one multishift moves each channel's bits into its
// byte of the output pixel, and one two-table byte permute looks each up, in 128 entries that hold
// the 5-bit scale (0 to 31, 255 at 32 for alpha) and the 6-bit one (64 to 127). Five instructions
// where the arithmetic takes eleven.
struct Rgb565Lookup {
    __m512i low, high, shifts, masks, tables;
};

// Sixteen pixels at `src`, to `out` where `take` says. (The masked forms: GCC 12 warns about the
// undefined vector the unmasked ones start from.)
[[gnu::target("avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] inline void
rgb565_lookup_step(const Rgb565Lookup& l, __mmask16 take, const std::uint8_t* src, std::uint8_t* out) {
    const __m512i pixels =
        _mm512_maskz_cvtepu16_epi32(0xFFFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
    const __m512i bits = _mm512_maskz_multishift_epi64_epi8(~__mmask64{0}, l.shifts, pixels);
    // (bits & masks) | tables
    const __m512i index = _mm512_ternarylogic_epi32(bits, l.masks, l.tables, 0xEA);
    _mm512_mask_storeu_epi32(out, take, _mm512_permutex2var_epi8(l.low, index, l.high));
}

// Fewer than sixteen pixels, through a buffer and a masked store.
[[gnu::target("avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] inline void
rgb565_lookup_part(const Rgb565Lookup& l, std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
    std::uint8_t part[32] = {};
    std::memcpy(part, src, count * 2);
    rgb565_lookup_step(l, static_cast<__mmask16>((1u << count) - 1), part, out);
}

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void rgb565_avx512_vbmi(std::size_t count, const std::uint8_t* src,
                                                                       std::uint8_t* out) {
    alignas(64) std::uint8_t bytes[5][64];
    for (std::uint32_t i = 0; i < 64; ++i) {
        bytes[0][i] = static_cast<std::uint8_t>(i < 32 ? (i * 255 + 15) / 31 : 255);
        bytes[1][i] = static_cast<std::uint8_t>((i * 255 + 31) / 63);
        // Each pixel is a 32-bit lane holding its 16 bits: red from bit 11, green from bit 5, blue
        // from bit 0 of the lane, and for alpha entry 32 of the first table.
        constexpr std::uint8_t from[4] = {11, 5, 0, 0};
        constexpr std::uint8_t keep[4] = {0x1F, 0x3F, 0x1F, 0};
        constexpr std::uint8_t table[4] = {0, 64, 0, 32};
        bytes[2][i] = static_cast<std::uint8_t>(from[i % 4] + (i % 8 >= 4 ? 32 : 0));
        bytes[3][i] = keep[i % 4];
        bytes[4][i] = table[i % 4];
    }
    const Rgb565Lookup lookup{_mm512_load_si512(bytes[0]), _mm512_load_si512(bytes[1]), _mm512_load_si512(bytes[2]),
                              _mm512_load_si512(bytes[3]), _mm512_load_si512(bytes[4])};
    // The first pixels up to a cache line of the output (see `lanes_loop`).
    std::size_t i = 0;
    if (reinterpret_cast<std::uintptr_t>(out) % 4 == 0) {
        i = std::min(count, (64 - reinterpret_cast<std::uintptr_t>(out) % 64) % 64 / 4);
        rgb565_lookup_part(lookup, i, src, out);
    }
    for (; i + 16 <= count; i += 16) {
        rgb565_lookup_step(lookup, 0xFFFF, src + i * 2, out + i * 4);
    }
    rgb565_lookup_part(lookup, count - i, src + i * 2, out + i * 4);
    _mm256_zeroupper();
}
#endif

void convert_rgb565(Kernel kernel, std::size_t count, const std::uint8_t* src, std::uint8_t* out) {
#if defined(__x86_64__)
    if (kernel == Kernel::Avx512Vbmi) {
        rgb565_avx512_vbmi(count, src, out);
        return;
    }
    if (kernel == Kernel::Avx512) {
        rgb565_avx512(count, src, out);
        return;
    }
    if (kernel == Kernel::Avx2) {
        rgb565_avx2(count, src, out);
        return;
    }
#endif
    rgb565_baseline(count, src, out);
}

bool is_rgb565(const MaskLayout& layout) {
    return layout.bytes == 2 && !layout.luminance && layout.masks[0] == 0xF800 && layout.masks[1] == 0x07E0 &&
           layout.masks[2] == 0x001F && layout.masks[3] == 0;
}

bool whole_byte(std::uint32_t mask) {
    return mask == 0 || mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
}

} // namespace

PixelConverter::PixelConverter(const MaskLayout& layout, Instructions instructions) noexcept : layout_(layout) {
    if (instructions == Instructions::Best && has_avx512_vbmi()) {
        kernel_ = Kernel::Avx512Vbmi;
    } else if ((instructions == Instructions::Best || instructions == Instructions::Avx512) && has_avx512()) {
        kernel_ = Kernel::Avx512;
    } else if (instructions != Instructions::Baseline && has_avx2()) {
        kernel_ = Kernel::Avx2;
    }
    const int colour_channels = layout.luminance ? 1 : 3;
    bool lanes = layout.bytes <= 2;
    bool bytes = (layout.bytes == 3 || layout.bytes == 4) && !layout.luminance;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t mask = i < colour_channels || i == 3 ? layout.masks[i] : 0;
        if (mask == 0) {
            fill_ |= i == 3 ? 0xFF000000u : 0u;
            continue;
        }
        Channel& c = channels_[i];
        c.shift = static_cast<std::uint32_t>(std::countr_zero(mask));
        c.max = mask >> c.shift;
        const int bits = std::popcount(c.max);
        lanes = lanes && bits <= 8;
        bytes = bytes && whole_byte(mask);
        if (bits <= 8) {
            c.mul = scale_terms[bits].mul;
            c.add = scale_terms[bits].add;
            c.post = scale_terms[bits].post;
        }
    }
    path_ = bytes ? Path::ByteShuffle : lanes ? Path::Lanes16 : Path::Plain;
}

void PixelConverter::operator()(std::size_t count, const std::uint8_t* src, std::uint8_t* out) const {
    switch (path_) {
    case Path::ByteShuffle: {
        ByteShuffle shuffle{{}, fill_};
        for (int i = 0; i < 4; ++i) {
            shuffle.index[i] = channels_[i].max == 0 ? 0x80 : static_cast<std::uint8_t>(channels_[i].shift / 8);
        }
        if (layout_.bytes == 3) {
            shuffle_scalar<3>(shuffle, count, src, out);
        } else if (kernel_ != Kernel::Baseline) {
            shuffle4_avx2(shuffle, count, src, out);
        } else {
            shuffle_scalar<4>(shuffle, count, src, out);
        }
        return;
    }
    case Path::Lanes16:
        if (is_rgb565(layout_)) {
            convert_rgb565(kernel_, count, src, out);
        } else if (layout_.bytes == 2) {
            layout_.luminance ? convert_lanes16<2, true>(kernel_, channels_, fill_, count, src, out)
                              : convert_lanes16<2, false>(kernel_, channels_, fill_, count, src, out);
        } else {
            layout_.luminance ? convert_lanes16<1, true>(kernel_, channels_, fill_, count, src, out)
                              : convert_lanes16<1, false>(kernel_, channels_, fill_, count, src, out);
        }
        return;
    case Path::Plain:
        plain(count, src, out);
        return;
    }
}

void PixelConverter::plain(std::size_t count, const std::uint8_t* src, std::uint8_t* out) const {
    switch (layout_.bytes) {
    case 1:
        convert_plain<1>(layout_, count, src, out);
        break;
    case 2:
        convert_plain<2>(layout_, count, src, out);
        break;
    case 3:
        convert_plain<3>(layout_, count, src, out);
        break;
    default:
        convert_plain<4>(layout_, count, src, out);
        break;
    }
}

} // namespace engine
