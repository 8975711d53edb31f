// Image decoding throughput, in bytes of the file per second, against a plain copy of the same
// bytes: DDS with blocks kept (DXT1 and DXT5 with mips), DDS decoded to RGBA8 (32- and 16-bit
// layouts), TGA raw and run-length encoded, and BC1 decoded on the CPU (the array builder's path
// for mixed formats). 512×512 images. Beside the fast paths, the plain ones they replace:
// stb_image for TGA, the per-channel conversion for DDS. A decode to RGBA8 writes a new 1 MiB
// image whatever the file's size: `BM_CopyBytes/rgba8_image` copies that many bytes, the floor of
// a 16-bit layout's decode (whose file is half that). `BM_TgaPacketChain` follows the run-length
// file's packet headers and writes nothing: the floor of a decoder that takes the packets one
// after another (each header's place depends on the one before). The `BM_DecodeDds` and
// `BM_DecodeTga` entries named after an instruction set run the decode with each compiled copy of
// its fast paths in turn (AVX-512 without VBMI, AVX2, the baseline; the run-length decode has no
// AVX-512 copy), so that a machine with AVX-512 also times what one without it runs.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/render/cpu/bc_decode.hpp"
#include "engine/render/cpu/dds.hpp"
#include "engine/render/cpu/masked_pixels.hpp"
#include "engine/render/cpu/stb_decode.hpp"
#include "engine/render/cpu/tga.hpp"
#include "testing/files/dds_writer.hpp"
#include "testing/files/tga_writer.hpp"

namespace engine {
namespace {

using vosk_testing_files::DdsLayout;
using Bytes = std::vector<std::uint8_t>;
using Instructions = PixelConverter::Instructions;

constexpr std::uint32_t side = 512;

// A gradient with some noise, so that blocks and runs are not all alike.
Bytes pixels() {
    Bytes out;
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            noise = noise * 1103515245u + 12345u;
            const auto n = static_cast<std::uint8_t>((noise >> 16) & 0x7);
            out.insert(out.end(), {static_cast<std::uint8_t>(x / 2 + n), static_cast<std::uint8_t>(y / 2),
                                   static_cast<std::uint8_t>((x + y) / 4), 255});
        }
    }
    return out;
}

Bytes dds(DdsLayout layout, bool mips) {
    vosk_testing_files::DdsFixture fixture;
    fixture.width = fixture.height = side;
    fixture.layout = layout;
    const Bytes p = pixels();
    fixture.levels.push_back(vosk_testing_files::encode_dds_level(layout, side, side, p));
    for (std::uint32_t s = side / 2; mips && s >= 1; s /= 2) {
        fixture.levels.push_back(
            vosk_testing_files::encode_dds_level(layout, s, s, Bytes(std::size_t{s} * s * 4, 128)));
    }
    return write_dds(fixture);
}

Bytes tga(bool rle) {
    return vosk_testing_files::write_tga({side, side, 32, rle, false, pixels(), 0});
}

void BM_CopyBytes(benchmark::State& state, const Bytes& file) {
    Bytes out(file.size());
    for (auto _ : state) {
        std::memcpy(out.data(), file.data(), file.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_DecodeDds(benchmark::State& state, const Bytes& file, Instructions instructions = Instructions::Best) {
    for (auto _ : state) {
        auto image = decode_dds(file, instructions);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// The per-channel conversion that the fast paths replace, over the same level with a new image
// each time, as a decode makes it.
void BM_ConvertPlain(benchmark::State& state, const Bytes& file, MaskLayout layout) {
    const std::size_t count = std::size_t{side} * side;
    const PixelConverter convert(layout);
    for (auto _ : state) {
        ImageLevel out(count * 4);
        convert.plain(count, file.data() + 128, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_DecodeTga(benchmark::State& state, const Bytes& file, Instructions instructions = Instructions::Best) {
    for (auto _ : state) {
        auto image = decode_tga(file, instructions);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_TgaPacketChain(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        const std::uint8_t* p = file.data() + 18;
        const std::uint8_t* const end = file.data() + file.size();
        std::size_t pixels = 0;
        while (p < end) {
            const unsigned header = *p;
            pixels += (header & 0x7Fu) + 1;
            // A branch, as in the decoder: the processor guesses the step of a run.
            if ((header & 0x80) != 0) {
                p += 5;
            } else {
                p += 5 + header * 4; // header < 128
            }
        }
        benchmark::DoNotOptimize(pixels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_DecodeTgaWithStb(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        auto image = decode_with_stb(StbFormat::Tga, file);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_DecodeBc1OnCpu(benchmark::State& state) {
    const Bytes blocks = vosk_testing_files::encode_dds_level(DdsLayout::Dxt1, side, side, pixels());
    for (auto _ : state) {
        auto rgba = decode_bc_level(ImageFormat::Bc1, side, side, blocks);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * blocks.size()));
}

const Bytes dxt1 = dds(DdsLayout::Dxt1, true);
const Bytes dxt5 = dds(DdsLayout::Dxt5, true);
const Bytes argb = dds(DdsLayout::Argb8888, false);
const Bytes rgb565 = dds(DdsLayout::Rgb565, false);
const Bytes tga_raw = tga(false);
const Bytes tga_rle = tga(true);
const Bytes rgba8_image = pixels();
constexpr MaskLayout argb_layout{4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
constexpr MaskLayout rgb565_layout{2, {0xF800, 0x07E0, 0x001F, 0}};

BENCHMARK_CAPTURE(BM_CopyBytes, dds_dxt1_mips, dxt1);
BENCHMARK_CAPTURE(BM_DecodeDds, dxt1_mips, dxt1);
BENCHMARK_CAPTURE(BM_CopyBytes, dds_dxt5_mips, dxt5);
BENCHMARK_CAPTURE(BM_DecodeDds, dxt5_mips, dxt5);
BENCHMARK_CAPTURE(BM_CopyBytes, dds_argb8888, argb);
BENCHMARK_CAPTURE(BM_DecodeDds, argb8888_to_rgba8, argb);
BENCHMARK_CAPTURE(BM_ConvertPlain, argb8888_to_rgba8, argb, argb_layout);
BENCHMARK_CAPTURE(BM_CopyBytes, dds_rgb565, rgb565);
BENCHMARK_CAPTURE(BM_DecodeDds, rgb565_to_rgba8, rgb565);
BENCHMARK_CAPTURE(BM_ConvertPlain, rgb565_to_rgba8, rgb565, rgb565_layout);
BENCHMARK_CAPTURE(BM_CopyBytes, rgba8_image, rgba8_image);
BENCHMARK_CAPTURE(BM_CopyBytes, tga_raw, tga_raw);
BENCHMARK_CAPTURE(BM_DecodeTga, raw_32, tga_raw);
BENCHMARK_CAPTURE(BM_DecodeTgaWithStb, raw_32, tga_raw);
BENCHMARK_CAPTURE(BM_CopyBytes, tga_rle, tga_rle);
BENCHMARK_CAPTURE(BM_DecodeTga, rle_32, tga_rle);
BENCHMARK_CAPTURE(BM_DecodeTgaWithStb, rle_32, tga_rle);
BENCHMARK_CAPTURE(BM_TgaPacketChain, rle_32, tga_rle);
BENCHMARK(BM_DecodeBc1OnCpu);

BENCHMARK_CAPTURE(BM_DecodeDds, argb8888_avx512, argb, Instructions::Avx512);
BENCHMARK_CAPTURE(BM_DecodeDds, argb8888_avx2, argb, Instructions::Avx2);
BENCHMARK_CAPTURE(BM_DecodeDds, argb8888_baseline, argb, Instructions::Baseline);
BENCHMARK_CAPTURE(BM_DecodeDds, rgb565_avx512, rgb565, Instructions::Avx512);
BENCHMARK_CAPTURE(BM_DecodeDds, rgb565_avx2, rgb565, Instructions::Avx2);
BENCHMARK_CAPTURE(BM_DecodeDds, rgb565_baseline, rgb565, Instructions::Baseline);
BENCHMARK_CAPTURE(BM_DecodeTga, raw_32_avx512, tga_raw, Instructions::Avx512);
BENCHMARK_CAPTURE(BM_DecodeTga, raw_32_avx2, tga_raw, Instructions::Avx2);
BENCHMARK_CAPTURE(BM_DecodeTga, raw_32_baseline, tga_raw, Instructions::Baseline);
BENCHMARK_CAPTURE(BM_DecodeTga, rle_32_avx2, tga_rle, Instructions::Avx2);
BENCHMARK_CAPTURE(BM_DecodeTga, rle_32_baseline, tga_rle, Instructions::Baseline);

} // namespace
} // namespace engine
