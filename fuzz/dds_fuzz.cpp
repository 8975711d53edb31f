// Our DDS reader over arbitrary bytes; a decoded image must hold exactly its levels and decode to
// RGBA8. Seeds: every layout, with full and cut-short mip chains.

#include <cstdlib>
#include <vector>

#include "engine/render/cpu/bc_decode.hpp"
#include "engine/render/cpu/dds.hpp"
#include "fuzz/fuzz_target.hpp"
#include "testing/files/dds_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
    return seeds;
}
