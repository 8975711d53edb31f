#pragma once

// Uncompressed pixels of 1 to 4 bytes, each channel found by a bit mask, converted to RGBA8. A
// channel of n bits becomes (v × 255 + (2ⁿ − 1) / 2) / (2ⁿ − 1); an absent colour channel gives 0,
// an absent alpha 255; a luminance layout copies its one channel into red, green and blue.
//
// `PixelConverter` looks at the layout once and picks the fastest way to convert it: a shuffle of
// whole bytes for layouts whose channels are whole bytes (ARGB8888, RGB888, …), arithmetic on
// 16-bit lanes that the compiler vectorises for pixels of one or two bytes with channels of up to 8
// bits (RGB565, ARGB4444, A8L8, …; RGB565 with its terms as constants, with one rounding multiply a
// channel with AVX2, or looked up in tables with AVX-512 VBMI), and otherwise the plain per-channel
// conversion, which every other path must match exactly (`plain` stays callable for that proof).
// Plain data; const use is thread-safe.

#include <cstddef>
#include <cstdint>

namespace engine {

struct MaskLayout {
    std::uint32_t bytes = 0;  // 1 to 4 per pixel, little-endian
    std::uint32_t masks[4]{}; // r, g, b, a; 0 = absent. Each is contiguous and fits the pixel.
    bool luminance = false;   // masks[0] is the luminance
};

class PixelConverter {
public:
    enum class Path : std::uint8_t { Plain, ByteShuffle, Lanes16 };
    // The fast paths use AVX-512 (F and BW, and VBMI for RGB565) or AVX2 where the processor has
    // them; `Avx512`, `Avx2` and `Baseline` keep them to fewer instructions (for proving each
    // compiled copy on one machine; a processor without them gets the next one down).
    enum class Instructions : std::uint8_t { Best, Avx512, Avx2, Baseline };
    // The compiled copy of the fast paths that runs.
    enum class Kernel : std::uint8_t { Baseline, Avx2, Avx512, Avx512Vbmi };

    explicit PixelConverter(const MaskLayout& layout, Instructions instructions = Instructions::Best) noexcept;

    [[nodiscard]] Path path() const noexcept { return path_; }
    [[nodiscard]] Kernel kernel() const noexcept { return kernel_; }

    // Converts `count` pixels from `src` (count × layout.bytes bytes) into `out` (count × 4 bytes).
    void operator()(std::size_t count, const std::uint8_t* src, std::uint8_t* out) const;
    // The same through the per-channel path, whatever the layout.
    void plain(std::size_t count, const std::uint8_t* src, std::uint8_t* out) const;

private:
    // One channel: value = ((pixel >> shift) & max), scaled as (value × mul + add) >> post.
    struct Channel {
        std::uint32_t shift = 0;
        std::uint32_t max = 0; // 0 = absent
        std::uint32_t mul = 0;
        std::uint32_t add = 0;
        std::uint32_t post = 0;
    };

    MaskLayout layout_;
    Path path_ = Path::Plain;
    Kernel kernel_ = Kernel::Baseline;
    Channel channels_[4];
    std::uint32_t fill_ = 0; // the bits of the absent channels, in RGBA8 order (alpha 0xFF000000)
};

} // namespace engine
