#pragma once

// DDS fixtures: a file described by its layout, size and stored level bytes, with options that
// damage the header on purpose. `encode_dds_level` turns RGBA8 pixels into a layout's stored
// bytes (block formats through stb_dxt; DXT3 alpha is stored explicitly); `bc1_block`,
// `bc2_block` and `bc3_block` build single blocks by hand for exact decoding tests.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

enum class DdsLayout : std::uint8_t {
    Dxt1,
    Dxt3,
    Dxt5,
    Argb8888, // 32-bit B, G, R, A in memory
    Xrgb8888, // 32-bit with an unused byte (no alpha flag)
    Abgr8888, // 32-bit R, G, B, A in memory
    Rgb888,   // 24-bit B, G, R
    Rgb565,
    Argb1555,
    Argb4444,
    L8,
    A8L8,
};

struct DdsFixture {
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    DdsLayout layout = DdsLayout::Dxt1;
    std::vector<Bytes> levels; // each level's stored bytes, in file order

    // The header's mip count; by default the number of levels.
    std::optional<std::uint32_t> mip_count;
    // Whether the header flags the mip count as valid; by default when the count is above 1.
    std::optional<bool> mip_count_flag;
    // Damage: the magic, the two structure sizes, extra caps2 bits (0x200 cube map, 0x200000
    // volume), a depth with its header flag, another four-character code ("DX10", "ATI1"),
    // other pixel-format flags and bit count, and bytes cut from the end.
    std::string magic = "DDS ";
    std::uint32_t header_size = 124;
    std::uint32_t pixel_format_size = 32;
    std::uint32_t caps2 = 0;
    std::optional<std::uint32_t> depth;
    std::optional<std::string> four_cc;
    std::optional<std::uint32_t> pixel_format_flags;
    std::optional<std::uint32_t> bit_count;
    std::size_t cut = 0;
};

[[nodiscard]] Bytes write_dds(const DdsFixture& dds);

// The stored bytes of one level of `layout` from RGBA8 `pixels` (width × height × 4 bytes).
[[nodiscard]] Bytes encode_dds_level(DdsLayout layout, std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> pixels);

using Rgba8 = std::array<std::uint8_t, 4>;

// A DDS of one colour per level; `levels` 0 gives the full chain.
[[nodiscard]] DdsFixture solid_dds(DdsLayout layout, std::uint32_t width, std::uint32_t height,
                                   std::span<const Rgba8> level_colors, std::uint32_t levels = 0);

// One BC1 block: endpoints c0, c1 (RGB565) and 16 two-bit indices, texel 0 first.
[[nodiscard]] Bytes bc1_block(std::uint16_t c0, std::uint16_t c1, const std::array<std::uint8_t, 16>& indices);
// One BC2 block: 16 four-bit alphas, then the colour block.
[[nodiscard]] Bytes bc2_block(const std::array<std::uint8_t, 16>& alphas, std::span<const std::uint8_t> color);
// One BC3 block: alpha endpoints a0, a1 and 16 three-bit indices, then the colour block.
[[nodiscard]] Bytes bc3_block(std::uint8_t a0, std::uint8_t a1, const std::array<std::uint8_t, 16>& indices,
                              std::span<const std::uint8_t> color);

} // namespace vosk_testing_files
