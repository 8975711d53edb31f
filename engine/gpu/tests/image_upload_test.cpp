// A BC1 DDS read by our reader, uploaded compressed with its mips, sampled level by level. With
// VOSK_TEST_PNG_DIR set, the frames are also written there as one PNG for a look by eye.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/gpu/bind_group.hpp"
#include "engine/gpu/render_target.hpp"
#include "engine/gpu/tests/gpu_fixture.hpp"
#include "engine/gpu/texture.hpp"
#include "engine/render/cpu/dds.hpp"
#include "testing/files/dds_writer.hpp"
#include "testing/files/png_writer.hpp"

namespace engine::gpu {
namespace {

// Only `lod.x` is read; it names the mip level to show, and the other three components just fill
// the vector.
constexpr const char* level_fs = R"(
#include "engine/bindings"
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
layout(std140, binding = PUSH_BINDING) uniform Push { vec4 lod; };
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D tex;
void main() { color = textureLod(tex, uv, lod.x); }
)";

using Rgba8 = vosk_testing_files::Rgba8;

// One level: the left half `left`, the right half `right`.
std::vector<std::uint8_t> halves(std::uint32_t w, std::uint32_t h, Rgba8 left, Rgba8 right) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // For odd widths the middle column goes left: at width 3, columns 0 and 1 get `left`
            // and column 2 gets `right`.
            const Rgba8& c = (x * 2 < w || w == 1) ? left : right;
            out.insert(out.end(), c.begin(), c.end());
        }
    }
    return out;
}

TEST(GpuImageUpload, Bc1DdsWithMipsAtSidesNotMultiplesOfFourSamplesEachLevel) {
    GPU_DEVICE_OR_RETURN(device);
    // 12×6 → 6×3 → 3×1 → 1×1, each level with its own pair of colours.
    const std::array<std::pair<Rgba8, Rgba8>, 4> levels{{{{255, 0, 0, 255}, {255, 255, 0, 255}},
                                                         {{0, 255, 0, 255}, {0, 255, 255, 255}},
                                                         {{0, 0, 255, 255}, {255, 0, 255, 255}},
                                                         {{255, 255, 255, 255}, {255, 255, 255, 255}}}};
    vosk_testing_files::DdsFixture dds;
    dds.width = 12;
    dds.height = 6;
    std::uint32_t w = 12, h = 6;
    for (const auto& [left, right] : levels) {
        // BC1 works in 4×4 blocks, so a 6×3 level still takes two whole blocks and the 3×1 and 1×1
        // levels one each. That is the case this test is after.
        dds.levels.push_back(vosk_testing_files::encode_dds_level(dds.layout, w, h, halves(w, h, left, right)));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    auto image = decode_dds(vosk_testing_files::write_dds(dds));
    ASSERT_TRUE(image.has_value()) << image.error().message();
    auto texture = Texture::from_image(*image, false);
    ASSERT_TRUE(texture.has_value()) << texture.error().message();
    // The blocks must reach the GPU as they are; a reader or upload that unpacked them to plain
    // pixels would fail here.
    EXPECT_TRUE(is_compressed(texture->desc().format));
    EXPECT_EQ(texture->desc().mip_levels, 4u);

    device.shaders().add_module(7, ShaderModule{"level", testing::fullscreen_vs, level_fs});
    auto program = device.shaders().program(7, {});
    ASSERT_TRUE(program.has_value()) << program.error().message();
    // Twice the size of the largest level. Whatever level is chosen is stretched over the whole
    // target, so the same two columns can be checked for all four.
    constexpr std::uint32_t tw = 24, th = 12;
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{tw, th, TextureFormat::Rgba8, false, 1});
    SamplerKey nearest;
    nearest.descriptor.mag_filter = nearest.descriptor.min_filter = FilterMode::Nearest;
    nearest.descriptor.mipmap_filter = FilterMode::Nearest;
    PipelineState s;
    s.cull = CullMode::None;
    s.depth.test = false;
    s.depth.write = false;
    // Room for the four frames side by side: 96 pixels wide, 12 high, four bytes each.
    std::vector<std::uint8_t> strip(std::size_t{tw} * 4 * th * 4);
    for (std::uint32_t level = 0; level < levels.size(); ++level) {
        StateCache& state = device.state();
        target.bind(state);
        target.clear(state, 0, 0, 0, 0);
        state.set_pipeline(*program, s);
        state.bind_group(1, BindGroup{{BindEntry::texture_sampler(0, texture->id(), device.samplers().get(nearest))}});
        const std::array<float, 4> lod{static_cast<float>(level), 0, 0, 0};
        device.push(lod.data(), sizeof(lod));
        state.draw(0, 3);
        const auto p = target.read_rgba8();
        auto at = [&](std::uint32_t x) {
            // Reads the middle row; the rows of a level are alike, so only x matters. For the
            // level of width 3, x = 1 lands in texel 0 and x = 22 in texel 2, clear of the colour
            // change.
            const std::size_t i = (std::size_t{th / 2} * tw + x) * 4;
            return Rgba8{p[i], p[i + 1], p[i + 2], p[i + 3]};
        };
        // Exact comparison works because the channels are 0 or 255, which RGB565 endpoints hold
        // without loss, and a block contains at most two colours.
        EXPECT_EQ(at(1), levels[level].first) << "left of level " << level;
        EXPECT_EQ(at(tw - 2), levels[level].second) << "right of level " << level;
        for (std::uint32_t y = 0; y < th; ++y) {
            // Copies one row into this level's column of the strip. Row 1 of level 2 goes to byte
            // (96 + 48) * 4 = 576.
            std::copy_n(p.begin() + std::ptrdiff_t(y) * tw * 4, tw * 4,
                        strip.begin() + (std::ptrdiff_t(y) * tw * 4 + level * tw) * 4);
        }
    }
    // The colour checks above don't stop the test, so the picture is also written when they fail,
    // which is when it helps most.
    if (const char* dir = std::getenv("VOSK_TEST_PNG_DIR")) {
        const auto png = vosk_testing_files::write_png(tw * 4, th, strip);
        std::ofstream(std::filesystem::path(dir) / "bc1_levels.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

} // namespace
} // namespace engine::gpu
