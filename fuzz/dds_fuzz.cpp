// Our DDS reader over arbitrary bytes; a decoded image must hold exactly its levels and decode to
// RGBA8. The pixel converter's fast paths must match its plain one over the layout that the
// header's bit count and masks describe (a mask that the reader would refuse counts as absent)
// and the bytes after the header. Seeds: every layout, with full and cut-short mip chains.

#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/cpu/bc_decode.hpp"
#include "engine/render/cpu/dds.hpp"
#include "engine/render/cpu/masked_pixels.hpp"
#include "fuzz/fuzz_target.hpp"
#include "testing/files/dds_writer.hpp"

namespace {

std::uint32_t u32_at(const std::uint8_t* data, std::size_t offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, data + offset, 4);
    return v;
}

void check_pixel_converter(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 128;
    if (size < header) {
        return;
    }
    const std::uint32_t bits = u32_at(data, 88);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return;
    }
    engine::MaskLayout layout;
    layout.bytes = bits / 8;
    layout.luminance = (u32_at(data, 80) & 0x20000) != 0 && (u32_at(data, 80) & 0x40) == 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t mask = u32_at(data, 92 + 4 * i);
        const bool fits = bits == 32 || mask < (1u << bits);
        const bool contiguous = mask == 0 || std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
        layout.masks[i] = fits && contiguous ? mask : 0;
    }
    const std::size_t count = (size - header) / layout.bytes;
    std::vector<std::uint8_t> plain(count * 4);
    engine::PixelConverter(layout).plain(count, data + header, plain.data());
    for (const auto instructions :
         {engine::PixelConverter::Instructions::Best, engine::PixelConverter::Instructions::Avx512,
          engine::PixelConverter::Instructions::Avx2, engine::PixelConverter::Instructions::Baseline}) {
        std::vector<std::uint8_t> fast(count * 4);
        engine::PixelConverter(layout, instructions)(count, data + header, fast.data());
        if (fast != plain) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_pixel_converter(data, size);
    const auto image = engine::decode_dds(std::span<const std::uint8_t>(data, size));
    if (!image) {
        return 0;
    }
    if (!engine::has_consistent_mips(*image) || !engine::decompress_image(*image)) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_testing_files::DdsLayout;
    const vosk_testing_files::Rgba8 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}};
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const DdsLayout layout : {DdsLayout::Dxt1, DdsLayout::Dxt3, DdsLayout::Dxt5, DdsLayout::Argb8888,
                                   DdsLayout::Xrgb8888, DdsLayout::Abgr8888, DdsLayout::Rgb888, DdsLayout::Rgb565,
                                   DdsLayout::Argb1555, DdsLayout::Argb4444, DdsLayout::L8, DdsLayout::A8L8}) {
        seeds.push_back(write_dds(vosk_testing_files::solid_dds(layout, 8, 4, colors)));
    }
    seeds.push_back(write_dds(vosk_testing_files::solid_dds(DdsLayout::Dxt5, 6, 10, colors, 2)));
    // Levels long enough for whole vector steps of the converter, of varied pixels.
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < 37 * 3; ++i) {
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 31),
                                     static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)});
    }
    for (const DdsLayout layout : {DdsLayout::Argb8888, DdsLayout::Rgb888, DdsLayout::Rgb565, DdsLayout::Argb4444,
                                   DdsLayout::A8L8, DdsLayout::L8}) {
        vosk_testing_files::DdsFixture dds;
        dds.width = 37;
        dds.height = 3;
        dds.layout = layout;
        dds.levels.push_back(vosk_testing_files::encode_dds_level(layout, 37, 3, pixels));
        seeds.push_back(write_dds(dds));
    }
    return seeds;
}
