/*
 * Turns TGA, PNG or BMP bytes into a one-level RGBA8 image, refusing bad input before stb_image
 * allocates or decodes pixels. The checks build on one another: the signature test comes first,
 * then the length, the header's dimensions, and last the stored pixel bytes, whose arithmetic
 * needs those dimensions. Decoding runs the same checks with the stored-pixel one switched on,
 * then copies stb_image's buffer into the image. Failures come back as errors that name the format
 * where the fault is not already specific to one.
 */
#include "engine/render/cpu/stb_decode.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <stb_image.h>

#include "vosk-core/src/limits.hpp"

namespace engine {

namespace {

using vosk_core::Error;
using vosk_core::Result;

constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string_view name_of(StbFormat f) {
    switch (f) {
    case StbFormat::Tga:
        return "TGA";
    case StbFormat::Png:
        return "PNG";
    case StbFormat::Bmp:
        return "BMP";
    }
    return "?";
}

// Subtracting after the first comparison avoids the sum offset + size, which could wrap; offset 90
// and size 20 fail against 100 because only 10 bytes remain.
bool u64_fits(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
    return offset <= total && size <= total - offset;
}

// stb_image guesses the format from the bytes; make sure the guess can only be the asked one. A
// TGA has no magic, but its colour-map type (0 or 1) and image type rule out every other format
// stb_image knows.
bool looks_like(StbFormat f, std::span<const std::uint8_t> b) {
    switch (f) {
    case StbFormat::Png:
        return b.size() >= 8 && std::memcmp(b.data(), png_signature, 8) == 0;
    case StbFormat::Bmp:
        return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
    case StbFormat::Tga: {
        // The 18 bytes are the fixed TGA header. `check_stored_size` indexes up to byte 16 without
        // testing the length again, so it depends on this.
        if (b.size() < 18 || b[1] > 1) {
            return false;
        }
        const std::uint8_t type = b[2];
        return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    }
    }
    return false;
}

std::uint32_t u16_at(std::span<const std::uint8_t> b, std::size_t o) {
    return b[o] | (b[o + 1] << 8);
}

// The halves are already unsigned 32-bit, so shifting the upper one by 16 cannot reach a sign bit.
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t o) {
    return u16_at(b, o) | (u16_at(b, o + 2) << 16);
}

// Whether the run-length packets from `offset` cover `pixels` pixels of `size` bytes each.
bool tga_rle_complete(std::span<const std::uint8_t> b, std::size_t offset, std::uint64_t pixels, std::size_t size) {
    std::uint64_t done = 0;
    while (done < pixels) {
        if (offset >= b.size()) {
            return false;
        }
        const std::uint8_t packet = b[offset++];
        // The low seven bits hold the count less one. With 3-byte pixels, 0x82 is a run of 3
        // pixels storing one value (3 bytes), while 0x02 is 3 literal pixels storing 9 bytes.
        const std::uint64_t count = (packet & 0x7Fu) + 1;
        const std::uint64_t stored = (packet & 0x80) != 0 ? size : count * size;
        // `offset` is at most the size here, so the subtraction cannot wrap. A last packet may
        // cover more pixels than are still needed, but its bytes must all be present.
        if (stored > b.size() - offset) {
            return false;
        }
        offset += stored;
        done += count;
    }
    return true;
}

// stb_image fills pixels past the end of a TGA or BMP with zeros; a file cut short is refused
// here instead. PNG data is checked by its own inflater.
Result<void> check_stored_size(StbFormat f, std::span<const std::uint8_t> b, std::uint64_t w, std::uint64_t h) {
    std::string_view fault;
    if (f == StbFormat::Tga) {
        const std::uint64_t map_entry = (b[7] + 7u) / 8u;
        // Pixels start after the header, the ID field of b[0] bytes and the colour map if there is
        // one. Map entries round up to whole bytes, so 256 entries of 15 bits take 512 bytes.
        const std::uint64_t offset = 18 + b[0] + (b[1] == 1 ? map_entry * u16_at(b, 5) : 0);
        const std::uint64_t size = (b[16] + 7u) / 8u;
        // `looks_like` has admitted only types 1 to 3 and 9 to 11, so 9 and above means run-length
        // packets, whose size is known only by walking them.
        const bool rle = b[2] >= 9;
        if (offset > b.size() || (rle ? !tga_rle_complete(b, offset, w * h, size) : w * h * size > b.size() - offset)) {
            fault = tga_cut_short;
        }
    } else if (f == StbFormat::Bmp && b.size() >= 34) {
        const std::uint32_t compression = u32_at(b, 30);
        // BMP rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which round up to 96,
        // or 12 bytes.
        const std::uint64_t stride = (w * u16_at(b, 28) + 31) / 32 * 4;
        if ((compression == 0 || compression == 3) && u64_fits(u32_at(b, 10), stride * h, b.size()) == false) {
            fault = "BMP pixel data is cut short or its offset lies past the end";
        }
    }
    if (!fault.empty()) {
        return std::unexpected(Error(std::string(fault)));
    }
    return {};
}

struct StbFree {
    void operator()(stbi_uc* p) const noexcept { stbi_image_free(p); }
};

} // namespace

Result<StbImageSize> check_stb_image(StbFormat format, std::span<const std::uint8_t> bytes, bool stored_pixels) {
    if (!looks_like(format, bytes)) {
        return std::unexpected(Error(fmt::format("not a {} file", name_of(format))));
    }
    // stb_image takes its length as an int, so this must come before the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::unexpected(Error(fmt::format("{} file of {} bytes is too large", name_of(format), bytes.size())));
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) == 0) {
        return std::unexpected(Error(fmt::format("{} header is damaged: {}", name_of(format), stbi_failure_reason())));
    }
    // A top-down BMP reports a negative height here.
    h = h == INT_MIN ? 0 : std::abs(h);
    const auto side = vosk_core::limits::image_side;
    // The product is taken in 64 bits so that it cannot overflow. The INT_MIN height, which has no
    // positive int counterpart, was turned into 0 above and is refused here.
    if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > side || static_cast<std::uint32_t>(h) > side ||
        std::uint64_t(w) * std::uint64_t(h) * 4 > vosk_core::limits::decoded_image_bytes) {
        return std::unexpected(
            Error(fmt::format("{} image size {}x{} is beyond the image limits", name_of(format), w, h)));
    }
    if (stored_pixels) {
        VOSK_CHECK(check_stored_size(format, bytes, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)));
    }
    return StbImageSize{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

Result<Image> decode_with_stb(StbFormat format, std::span<const std::uint8_t> bytes) {
    VOSK_CHECK(check_stb_image(format, bytes));
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file stores; `channels` still receives the file's own
    // count. The owner releases the buffer on every way out, including a throw while the pixels
    // are copied.
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4));
    if (!pixels) {
        return std::unexpected(
            Error(fmt::format("{} pixels cannot be decoded: {}", name_of(format), stbi_failure_reason())));
    }
    Image image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.format = ImageFormat::Rgba8;
    const std::size_t size = std::size_t(image.width) * image.height * 4;
    image.mips.emplace_back(pixels.get(), pixels.get() + size);
    return image;
}

} // namespace engine
