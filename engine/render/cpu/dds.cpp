/*
 * Turns the bytes of a DDS file into an Image. The header is read from fixed offsets, checked, and
 * mapped to a Source, which says whether the levels are copied as stored or run through a
 * PixelConverter. The order matters: the magic and the length are tested before a header field is
 * read, and the width and height are bounded before level sizes are computed from them. Levels lie
 * back to back after the header, and one that runs past the end of the file fails the whole
 * decode.
 */
#include "engine/render/cpu/dds.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/render/cpu/masked_pixels.hpp"
#include "vosk-core/src/limits.hpp"

namespace engine {

namespace {

using vosk_core::Error;
using vosk_core::Result;

constexpr std::size_t header_bytes = 128; // magic + 124-byte header
constexpr std::uint32_t flag_mip_count = 0x20000;
constexpr std::uint32_t flag_depth = 0x800000;
constexpr std::uint32_t pf_alpha_pixels = 0x1;
constexpr std::uint32_t pf_four_cc = 0x4;
constexpr std::uint32_t pf_rgb = 0x40;
constexpr std::uint32_t pf_luminance = 0x20000;
constexpr std::uint32_t caps2_cube_map = 0x200;
constexpr std::uint32_t caps2_volume = 0x200000;

// The first character goes to the lowest byte, as a little-endian load of the file's four bytes
// gives it, so codes compare as integers: "DXT1" is 0x31545844.
constexpr std::uint32_t four_cc(const char (&t)[5]) {
    return static_cast<std::uint32_t>(t[0]) | (static_cast<std::uint32_t>(t[1]) << 8) |
           (static_cast<std::uint32_t>(t[2]) << 16) | (static_cast<std::uint32_t>(t[3]) << 24);
}

// Uses memcpy because the offset need not be aligned for a 32-bit load. The bytes keep the
// machine's order, which is the file's on little-endian machines. Nothing is bounds-checked here:
// the span must reach offset + 4.
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

struct Header {
    std::uint32_t size, flags, height, width, depth, mip_count;
    std::uint32_t pf_size, pf_flags, pf_four_cc, bit_count;
    std::uint32_t masks[4]; // r, g, b, a
    std::uint32_t caps2;
};

// Needs the 128 bytes that decode_dds tests for. Offsets count from the start of the file, so the
// magic's four bytes are included in them.
Header read_header(std::span<const std::uint8_t> b) {
    Header h{};
    h.size = u32_at(b, 4);
    h.flags = u32_at(b, 8);
    h.height = u32_at(b, 12);
    h.width = u32_at(b, 16);
    h.depth = u32_at(b, 24);
    h.mip_count = u32_at(b, 28);
    h.pf_size = u32_at(b, 76);
    h.pf_flags = u32_at(b, 80);
    h.pf_four_cc = u32_at(b, 84);
    h.bit_count = u32_at(b, 88);
    for (std::size_t i = 0; i < 4; ++i) {
        h.masks[i] = u32_at(b, 92 + 4 * i);
    }
    h.caps2 = u32_at(b, 112);
    return h;
}

// Undoes four_cc for error messages, lowest byte first. A byte outside printable ASCII becomes
// '?', so a corrupt code puts no control characters into the text.
std::string four_cc_text(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((v >> (8 * i)) & 0xFF);
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return out;
}

Result<void> check_header(const Header& h) {
    if (h.size != 124) {
        return std::unexpected(Error(fmt::format("DDS header size is {}, not 124", h.size)));
    }
    if (h.pf_size != 32) {
        return std::unexpected(Error(fmt::format("DDS pixel format size is {}, not 32", h.pf_size)));
    }
    if ((h.caps2 & caps2_cube_map) != 0) {
        return std::unexpected(Error("DDS cube maps are not supported"));
    }
    // The depth counts only when flagged, and a flagged depth of 0 or 1 still passes as a 2D
    // image.
    if ((h.caps2 & caps2_volume) != 0 || ((h.flags & flag_depth) != 0 && h.depth > 1)) {
        return std::unexpected(Error("DDS volume textures are not supported"));
    }
    if ((h.pf_flags & pf_four_cc) != 0 && h.pf_four_cc == four_cc("DX10")) {
        return std::unexpected(Error("DDS files with a DX10 header are not supported"));
    }
    if (h.width == 0 || h.height == 0 || h.width > vosk_core::limits::image_side ||
        h.height > vosk_core::limits::image_side) {
        return std::unexpected(Error(
            fmt::format("DDS image size {}x{} is outside 1 to {}", h.width, h.height, vosk_core::limits::image_side)));
    }
    // Halving the longer side down to 1 takes bit_width steps: 300x20 has 9 levels, with widths
    // 300, 150, 75, 37, 18, 9, 4, 2 and 1.
    const std::uint32_t full_chain = std::bit_width(std::max(h.width, h.height));
    // An unflagged count is not an error, however large; level_count decides what to do with it.
    if ((h.flags & flag_mip_count) != 0 && h.mip_count > full_chain) {
        return std::unexpected(Error(fmt::format("DDS mip count {} exceeds the {} levels of a {}x{} image", h.mip_count,
                                                 full_chain, h.width, h.height)));
    }
    return {};
}

// Accepts no bits or one run of up to 31. With the trailing zeros shifted out, adding 1 carries
// through a run and leaves a single bit: 0x07E0 becomes 0x3F, then 0x40. A mask with a gap fails:
// 0x0A becomes 5, then 6, which has two bits. Zero is tested first because its shift would be 32,
// which is undefined.
bool contiguous(std::uint32_t mask) {
    return mask == 0 || std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

Result<MaskLayout> mask_layout(const Header& h) {
    const bool rgb = (h.pf_flags & pf_rgb) != 0;
    const bool luminance = (h.pf_flags & pf_luminance) != 0;
    if (!rgb && !luminance) {
        return std::unexpected(
            Error(fmt::format("DDS pixel format flags 0x{:X} name no supported layout", h.pf_flags)));
    }
    const bool rgb_sizes = h.bit_count == 16 || h.bit_count == 24 || h.bit_count == 32;
    const bool luminance_sizes = h.bit_count == 8 || h.bit_count == 16;
    // With both flags set, only 16 bits per pixel pass both lists, and the layout then counts as
    // RGB.
    if ((rgb && !rgb_sizes) || (luminance && !luminance_sizes)) {
        return std::unexpected(Error(fmt::format("DDS {} layout of {} bits per pixel is not supported",
                                                 rgb ? "RGB" : "luminance", h.bit_count)));
    }
    MaskLayout layout;
    layout.bytes = h.bit_count / 8;
    layout.luminance = luminance && !rgb;
    // Computed in 64 bits because a 32-bit pixel would need a shift by 32. A 16-bit pixel gives
    // 0xFFFF.
    const std::uint64_t limit = (std::uint64_t{1} << h.bit_count) - 1;
    // Luminance uses the first mask alone, so whatever the header holds for green and blue is
    // ignored.
    const int channels = layout.luminance ? 1 : 3;
    for (int i = 0; i < channels; ++i) {
        layout.masks[i] = h.masks[i];
    }
    // An alpha mask without its flag is left out, and the pixels then come out opaque.
    if ((h.pf_flags & pf_alpha_pixels) != 0) {
        layout.masks[3] = h.masks[3];
    }
    for (const std::uint32_t mask : layout.masks) {
        if (mask > limit || !contiguous(mask)) {
            return std::unexpected(
                Error(fmt::format("DDS channel mask 0x{:X} does not fit a {}-bit pixel", mask, h.bit_count)));
        }
    }
    // Only the first mask is required; an RGB layout may lack green or blue, and that channel
    // decodes to 0.
    if (layout.masks[0] == 0) {
        return std::unexpected(Error("DDS pixel format has no colour or luminance mask"));
    }
    return layout;
}

// `src` must hold w × h pixels of the converter's layout; decode_dds cuts it to that size. The new
// level starts with unset bytes, so the converter has to write all four bytes of each pixel.
ImageLevel decode_masked(const PixelConverter& convert, std::uint32_t w, std::uint32_t h,
                         std::span<const std::uint8_t> src) {
    const std::size_t count = std::size_t{w} * h;
    ImageLevel out(count * 4);
    convert(count, src.data(), out.data());
    return out;
}

// Block formats keep their bytes; masked layouts are decoded.
struct Source {
    // The format of the finished image, not of the file: masked pixels end as RGBA8, so their size
    // in the file must come from `masked`.
    ImageFormat format = ImageFormat::Rgba8;
    std::optional<MaskLayout> masked;
};

// A four-character code takes precedence: the masks and the RGB and luminance flags are read only
// without one.
Result<Source> source_of(const Header& h) {
    if ((h.pf_flags & pf_four_cc) == 0) {
        VOSK_TRY(MaskLayout layout, mask_layout(h));
        return Source{ImageFormat::Rgba8, layout};
    }
    switch (h.pf_four_cc) {
    case four_cc("DXT1"):
        return Source{ImageFormat::Bc1, std::nullopt};
    case four_cc("DXT3"):
        return Source{ImageFormat::Bc2, std::nullopt};
    case four_cc("DXT5"):
        return Source{ImageFormat::Bc3, std::nullopt};
    default:
        return std::unexpected(Error(fmt::format("DDS four-character code \"{}\" (0x{:08X}) is not supported",
                                                 four_cc_text(h.pf_four_cc), h.pf_four_cc)));
    }
}

// The size in the file, which for masked pixels differs from the result: a 4x4 level of 16-bit
// pixels takes 32 bytes here and 64 once decoded.
std::uint64_t stored_level_size(const Source& s, std::uint32_t w, std::uint32_t h) {
    return s.masked ? std::uint64_t{w} * h * s.masked->bytes : image_level_size(s.format, w, h);
}

// Some writers fill the mip count without flagging it valid: such a count is used only when the
// size has that many levels and the file holds them all; otherwise the file has one level.
std::uint32_t level_count(const Header& h, const Source& s, std::uint64_t stored) {
    const std::uint32_t count = std::max(1u, h.mip_count);
    // check_header has already limited a flagged count. It is trusted even if the file is too
    // short, so that decode_dds reports the level that does not fit instead of dropping levels
    // silently.
    if ((h.flags & flag_mip_count) != 0) {
        return count;
    }
    if (count > static_cast<std::uint32_t>(std::bit_width(std::max(h.width, h.height)))) {
        return 1;
    }
    std::uint64_t needed = 0;
    std::uint32_t w = h.width;
    std::uint32_t ht = h.height;
    // Halves the sides just as decode_dds does, so both agree on the sizes. An 8x8 BC1 image with
    // 4 levels needs 32 + 8 + 8 + 8 = 56 bytes; with 55 stored, only the first level is used.
    for (std::uint32_t level = 0; level < count; ++level) {
        needed += stored_level_size(s, w, ht);
        w = std::max(1u, w / 2);
        ht = std::max(1u, ht / 2);
    }
    return needed <= stored ? count : 1;
}

} // namespace

Result<Image> decode_dds(std::span<const std::uint8_t> bytes, PixelConverter::Instructions instructions) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "DDS ", 4) != 0) {
        return std::unexpected(Error("not a DDS file (no \"DDS \" magic)"));
    }
    if (bytes.size() < header_bytes) {
        return std::unexpected(Error(fmt::format("DDS header cut short: {} bytes of {}", bytes.size(), header_bytes)));
    }
    const Header h = read_header(bytes);
    VOSK_CHECK(check_header(h));
    VOSK_TRY(const Source source, source_of(h));
    Image image;
    image.width = h.width;
    image.height = h.height;
    image.format = source.format;
    const std::uint32_t levels = level_count(h, source, bytes.size() - header_bytes);
    // Made once and shared by the levels, since the layout is the same for all of them; empty for
    // block formats.
    const std::optional<PixelConverter> convert =
        source.masked ? std::optional<PixelConverter>(std::in_place, *source.masked, instructions) : std::nullopt;
    std::size_t offset = header_bytes;
    std::uint32_t w = h.width;
    std::uint32_t ht = h.height;
    for (std::uint32_t level = 0; level < levels; ++level) {
        const std::uint64_t size = stored_level_size(source, w, ht);
        // Compares with the bytes left rather than adding to the offset, so the sum cannot
        // overflow. The offset moves only after this test and so never passes the end, which keeps
        // the subtraction from wrapping.
        if (size > bytes.size() - offset) {
            return std::unexpected(
                Error(fmt::format("DDS level {} ({}x{}) needs {} bytes at offset {}, the file has {}", level, w, ht,
                                  size, offset, bytes.size() - offset)));
        }
        const auto src = bytes.subspan(offset, size);
        if (convert) {
            image.mips.push_back(decode_masked(*convert, w, ht, src));
        } else {
            image.mips.emplace_back(src.begin(), src.end());
        }
        offset += size;
        // The shorter side stays at 1 while the longer one goes on halving: 8x2, 4x1, 2x1, 1x1.
        w = std::max(1u, w / 2);
        ht = std::max(1u, ht / 2);
    }
    return image;
}

} // namespace engine
