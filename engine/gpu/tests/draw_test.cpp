/*
 * Draws small triangles with a real GL device, reads the pixels back and compares them with
 * colours worked out by hand. The texture tests go through one helper that binds and clears a
 * target, sets pipeline, texture and pushed values, then draws three vertices without a vertex
 * buffer. The device, with its shader library and state cache, is shared by the tests of a
 * process, so module ids, cached programs and GL state outlive the test that made them. Other
 * tests here look at error messages, generated shader text and the cache's change counters instead
 * of pixels.
 */
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gpu/bind_group.hpp"
#include "engine/gpu/render_target.hpp"
#include "engine/gpu/tests/gpu_fixture.hpp"
#include "engine/gpu/texture.hpp"

namespace engine::gpu {
namespace {

// The pushed vector carries a tint in xyz and the mip level in w. `textureLod` takes the level
// from there, so the result doesn't depend on how large the texture appears on screen. With
// `ARRAY` defined, `LAYER` must be defined too, and the tint is ignored.
constexpr const char* sample_fs = R"(
#include "engine/bindings"
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
layout(std140, binding = PUSH_BINDING) uniform Push { vec4 tint_lod; };
#ifdef ARRAY
layout(binding = TEX_BINDING(1, 0)) uniform sampler2DArray tex;
#else
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D tex;
#endif
void main() {
#ifdef ARRAY
    color = textureLod(tex, vec3(uv, LAYER), tint_lod.w);
#else
    color = textureLod(tex, uv, tint_lod.w) * vec4(tint_lod.xyz, 1.0);
#endif
}
)";

// Key of the sample shaders in the device's library. Other tests in this file register 2 to 5 as
// plain numbers on the same device, so a new module needs an id that doesn't collide with them.
constexpr std::uint64_t sample_module = 1;

struct Rgba {
    int r, g, b, a;
};

// Expects tightly packed rows of four bytes per pixel with row 0 at the top; x and y must lie
// inside the image. With width 8, pixel (6, 1) starts at byte (1 * 8 + 6) * 4 = 56.
Rgba pixel(const std::vector<std::uint8_t>& p, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// Uses EXPECT rather than ASSERT, so one wrong channel doesn't hide the others, and `what` tells
// which pixel was meant.
void expect_near(Rgba got, Rgba want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

// With culling and the depth test off, neither the winding of the triangle nor depth left in the
// target can discard it, so a wrong pixel points at the texture or the shader.
PipelineState fullscreen_state() {
    PipelineState s;
    s.cull = CullMode::None;
    s.depth.test = false;
    s.depth.write = false;
    return s;
}

// The ASSERT in here leaves only this helper: after a failed shader build the calling test goes on
// to its pixel checks with a target that wasn't drawn.
void draw_texture(Device& device, const RenderTarget& target, const Texture& texture, const ShaderDefines& defines,
                  std::array<float, 4> tint_lod) {
    // Registering on every call lets a test use the helper without depending on another test
    // having run first.
    device.shaders().add_module(sample_module, ShaderModule{"sample", testing::fullscreen_vs, sample_fs});
    auto program = device.shaders().program(sample_module, defines);
    ASSERT_TRUE(program.has_value()) << program.error().message();
    StateCache& state = device.state();
    target.bind(state);
    target.clear(state, 0, 0, 0, 0);
    state.set_pipeline(*program, fullscreen_state());
    // Nearest filtering in all three places means a pixel takes the colour of exactly one texel of
    // one level; linear filtering would mix neighbours near block and layer edges.
    SamplerKey nearest;
    nearest.descriptor.mag_filter = FilterMode::Nearest;
    nearest.descriptor.min_filter = FilterMode::Nearest;
    nearest.descriptor.mipmap_filter = FilterMode::Nearest;
    state.bind_group(1, BindGroup{{BindEntry::texture_sampler(0, texture.id(), device.samplers().get(nearest))}});
    device.push(tint_lod.data(), sizeof(tint_lod));
    // Three vertices are enough because the vertex shader computes the positions from
    // `gl_VertexID`. The push has to come before the draw that should see it.
    state.draw(0, 3);
}

// One 4×4 block of each BC format: the top-left block red, top-right blue, bottom-left green and
// bottom-right white (BC1 opaque; BC2 and BC3 with alpha 0x11 × 8 ≈ 136 in the white block).
std::vector<std::uint8_t> bc_blocks(ImageFormat format) {
    // RGB565 values in block order, left to right and then down: 0xF800 fills the five red bits,
    // 0x001F the five blue, 0x07E0 the six green, 0xFFFF all of them.
    const std::array<std::uint16_t, 4> colors{0xF800, 0x001F, 0x07E0, 0xFFFF};
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const bool white = i == 3;
        if (format == ImageFormat::Bc2) {
            const std::uint8_t a = white ? 0x88 : 0xFF; // 4-bit alpha 8 per texel
            // Eight bytes cover the sixteen texels of a block, two to a byte.
            out.insert(out.end(), 8, a);
        } else if (format == ImageFormat::Bc3) {
            // Endpoints a0 = alpha, a1 = 0; all indices 0 select a0.
            out.push_back(white ? 136 : 255);
            out.push_back(0);
            // Sixteen 3-bit indices take 48 bits, which is six bytes.
            out.insert(out.end(), 6, 0);
        }
        // Colour endpoints c0 = colour, c1 = 0 (c0 > c1: four-colour mode), indices 0 select c0.
        out.push_back(static_cast<std::uint8_t>(colors[i] & 0xFF));
        // The endpoint is stored low byte first, so 0xF800 becomes 00 F8.
        out.push_back(static_cast<std::uint8_t>(colors[i] >> 8));
        out.push_back(0);
        out.push_back(0);
        // Sixteen 2-bit indices fit in four bytes.
        out.insert(out.end(), 4, 0);
    }
    // Four blocks come to 32 bytes for BC1 and 64 for BC2 and BC3, whose alpha half precedes the
    // colour half.
    return out;
}

TEST(GpuTextures, UploadsBcBlocksThatSampleAsTheirColours) {
    GPU_DEVICE_OR_RETURN(device);
    // The target has the size of the image, so pixel and texel coordinates agree and the points
    // checked below, at 1 and 6, fall inside different 4×4 blocks.
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{8, 8, TextureFormat::Rgba8, false, 1});
    for (ImageFormat format : {ImageFormat::Bc1, ImageFormat::Bc2, ImageFormat::Bc3}) {
        Image image;
        image.width = 8;
        image.height = 8;
        image.format = format;
        const std::vector<std::uint8_t> blocks = bc_blocks(format);
        image.mips.emplace_back(blocks.begin(), blocks.end());
        auto texture = Texture::from_image(image, false);
        ASSERT_TRUE(texture.has_value()) << texture.error().message();
        draw_texture(device, target, *texture, {}, {1, 1, 1, 0});
        const auto p = target.read_rgba8();
        // A BC1 block written by `bc_blocks` has no alpha part, so its white stays opaque.
        const int white_alpha = format == ImageFormat::Bc1 ? 255 : 136;
        SCOPED_TRACE(static_cast<int>(format));
        expect_near(pixel(p, 8, 1, 1), {255, 0, 0, 255}, 2, "top left red");
        expect_near(pixel(p, 8, 6, 1), {0, 0, 255, 255}, 2, "top right blue");
        expect_near(pixel(p, 8, 1, 6), {0, 255, 0, 255}, 2, "bottom left green");
        expect_near(pixel(p, 8, 6, 6), {255, 255, 255, white_alpha}, 2, "bottom right white");
    }
}

TEST(GpuTextures, RejectsImagesWhoseLevelsDoNotMatchTheirSize) {
    GPU_DEVICE_OR_RETURN(device);
    (void)device;
    Image image;
    image.width = 8;
    image.height = 8;
    image.format = ImageFormat::Bc1;
    image.mips.emplace_back(8, 0); // one block of four
    // An 8×8 BC1 level needs 2 * 2 blocks of 8 bytes, 32 in all, but gets 8.
    EXPECT_FALSE(Texture::from_image(image, true).has_value());
    image.mips.clear();
    // An image with no level at all must be refused as well.
    EXPECT_FALSE(Texture::from_image(image, true).has_value());
}

// Sizes and level counts whose storage GL refuses: the texture must fail, not come back unusable.
TEST(GpuTextures, RejectsImagesTheGpuCannotStore) {
    GPU_DEVICE_OR_RETURN(device);
    (void)device;
    GLint max_side = 0;
    GLint max_layers = 0;
    // The limits differ between drivers, so they are asked for and then exceeded by one. The query
    // needs the current context that the fixture sets up.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &max_layers);
    struct Case {
        const char* what;
        std::uint32_t width, height, layers, levels;
    };
    // A full chain ends at 1×1: a 4×4 image has the levels 4, 2 and 1, so a fourth is too many,
    // and a 2×1 image has two, so a third is.
    const Case cases[] = {
        {"wider than the maximum", static_cast<std::uint32_t>(max_side) + 1, 1, 1, 1},
        {"taller than the maximum", 1, static_cast<std::uint32_t>(max_side) + 1, 1, 1},
        {"more levels than a 4x4 image has", 4, 4, 1, 4},
        {"more array levels than a 2x1 image has", 2, 1, 2, 3},
        {"more layers than the maximum", 1, 1, static_cast<std::uint32_t>(max_layers) + 1, 1},
    };
    for (const Case& c : cases) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        image.layers = c.layers;
        image.is_array = c.layers > 1;
        image.format = ImageFormat::Rgba8;
        std::uint32_t w = c.width, h = c.height;
        // Sizes halve but stop at 1, so even the surplus levels get a plausible byte count. For
        // the 4×4 case the levels hold 64, 16, 4 and 4 bytes.
        for (std::uint32_t level = 0; level < c.levels; ++level) {
            image.mips.emplace_back(std::size_t{w} * h * 4 * c.layers, 255);
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
        // Shows that the image passes the plain size check, so the failure below must have another
        // cause than mismatched data.
        ASSERT_TRUE(has_consistent_mips(image)) << c.what;
        auto texture = Texture::from_image(image, false);
        EXPECT_FALSE(texture.has_value()) << c.what;
        if (!texture) {
            // The word in the message tells a refusal of the storage from other errors
            // `from_image` may return.
            EXPECT_NE(texture.error().message().find("refused"), std::string::npos) << texture.error().message();
        }
    }
    // The refusals leave nothing behind: the next texture is made and sampled as usual.
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{4, 4, TextureFormat::Rgba8, false, 1});
    // A single texel colours the whole target, so any pixel would do for the check.
    Image red;
    red.width = 1;
    red.height = 1;
    red.format = ImageFormat::Rgba8;
    red.mips.push_back({255, 0, 0, 255});
    auto texture = Texture::from_image(red, false);
    ASSERT_TRUE(texture.has_value()) << texture.error().message();
    draw_texture(device, target, *texture, {}, {1, 1, 1, 0});
    expect_near(pixel(target.read_rgba8(), 4, 2, 2), {255, 0, 0, 255}, 1, "texture after refusals");
}

TEST(GpuTextures, ArrayLayersAndMipLevelsKeepTheirOwnPixels) {
    GPU_DEVICE_OR_RETURN(device);
    Image image;
    image.width = 2;
    image.height = 2;
    image.layers = 2;
    image.is_array = true;
    image.format = ImageFormat::Rgba8;
    // Level 0: layer 0 red, layer 1 green. Level 1 (1×1): layer 0 blue, layer 1 white.
    ImageLevel level0;
    // A level holds its layers one after another, so the four red texels of layer 0 come before
    // the four green ones of layer 1.
    for (int i = 0; i < 4; ++i) {
        level0.insert(level0.end(), {255, 0, 0, 255});
    }
    for (int i = 0; i < 4; ++i) {
        level0.insert(level0.end(), {0, 255, 0, 255});
    }
    image.mips.push_back(level0);
    // Two layers of one texel each: the first four bytes are blue for layer 0, the last four white
    // for layer 1.
    image.mips.push_back({0, 0, 255, 255, 255, 255, 255, 255});
    auto texture = Texture::from_image(image, false);
    ASSERT_TRUE(texture.has_value()) << texture.error().message();
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{4, 4, TextureFormat::Rgba8, false, 1});
    struct Case {
        int layer;
        float lod;
        Rgba want;
    };
    for (const Case c : {Case{0, 0, {255, 0, 0, 255}}, Case{1, 0, {0, 255, 0, 255}}, Case{0, 1, {0, 0, 255, 255}},
                         Case{1, 1, {255, 255, 255, 255}}}) {
        // The layer is compiled in as a define, so the two layers use different programs, while
        // the level travels in the pushed w value.
        draw_texture(device, target, *texture, {"ARRAY", "LAYER=" + std::to_string(c.layer)}, {1, 1, 1, c.lod});
        expect_near(pixel(target.read_rgba8(), 4, 2, 2), c.want, 1, "layer and level");
    }
}

TEST(GpuPushConstants, EachDrawSeesItsOwnPushedValues) {
    GPU_DEVICE_OR_RETURN(device);
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{8, 8, TextureFormat::Rgba8, false, 1});
    device.shaders().add_module(sample_module, ShaderModule{"sample", testing::fullscreen_vs, sample_fs});
    auto program = device.shaders().program(sample_module, {});
    ASSERT_TRUE(program.has_value()) << program.error().message();
    StateCache& state = device.state();
    target.bind(state);
    target.clear(state, 0, 0, 0, 0);
    state.set_pipeline(*program, fullscreen_state());
    // Sampling white leaves the tint as the output colour, so a pixel shows directly which pushed
    // value its draw read.
    state.bind_group(1, BindGroup{{BindEntry::texture_sampler(0, device.white_texture().id(),
                                                              device.samplers().get(SamplerKey{}))}});
    // More pushes than the ring holds, so it wraps while the earlier draws are still queued.
    PushConstantRing ring(static_cast<std::size_t>(device.info().uniform_offset_alignment), 4);
    // Three pushes beyond the slot count make the ring reuse slots, whatever size it settled on.
    const std::size_t draws = ring.slots() + 3;
    for (std::size_t i = 0; i < draws; ++i) {
        // Even draws paint the left four columns red and odd ones the right four green, so a draw
        // that read its neighbour's values would put the wrong colour in its half.
        const bool left = i % 2 == 0;
        state.set_scissor(ScissorRect{left ? 0 : 4, 0, 4, 8});
        const std::array<float, 4> tint = left ? std::array<float, 4>{1, 0, 0, 0} : std::array<float, 4>{0, 1, 0, 0};
        ring.push(state, tint.data(), sizeof(tint));
        state.draw(0, 3);
    }
    // The scissor sits in the shared state cache and would otherwise still be set to one half when
    // later code draws.
    state.set_scissor(std::nullopt);
    const auto p = target.read_rgba8();
    expect_near(pixel(p, 8, 1, 4), {255, 0, 0, 255}, 1, "left half");
    expect_near(pixel(p, 8, 6, 4), {0, 255, 0, 255}, 1, "right half");
}

TEST(GpuTargets, MultisampledDrawsResolveWithCoverageOnEdges) {
    GPU_DEVICE_OR_RETURN(device);
    ASSERT_GE(device.info().max_samples, 4);
    // Four samples per pixel let an edge pixel end up between black and white after the resolve.
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{16, 16, TextureFormat::Rgba8, true, 4});
    constexpr const char* vs = R"(
void main() {
    // A triangle over the lower-left half, split by the diagonal.
    vec2 p[3] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0));
    gl_Position = vec4(p[gl_VertexID], 0.5, 1.0);
}
)";
    constexpr const char* fs = "layout(location = 0) out vec4 c; void main() { c = vec4(1.0); }\n";
    device.shaders().add_module(2, ShaderModule{"half", vs, fs});
    auto program = device.shaders().program(2, {});
    ASSERT_TRUE(program.has_value()) << program.error().message();
    StateCache& state = device.state();
    target.bind(state);
    target.clear(state, 0, 0, 0, 1);
    state.set_pipeline(*program, fullscreen_state());
    state.draw(0, 3);
    // The samples must be averaged into single pixels before the read-back can show partial
    // coverage.
    target.resolve();
    const auto p = target.read_rgba8();
    EXPECT_EQ(pixel(p, 16, 2, 13).r, 255); // inside (bottom left)
    EXPECT_EQ(pixel(p, 16, 13, 2).r, 0);   // outside (top right)
    int partial = 0;
    // The slanted edge runs from the top left to the bottom right corner, so it crosses the pixels
    // with x equal to y. One, two or three covered samples of four give about 64, 128 or 191, all
    // within the accepted range; uncovered and fully covered pixels fall outside it.
    for (std::uint32_t i = 0; i < 16; ++i) {
        const int v = pixel(p, 16, i, i).r; // on the diagonal
        partial += v > 20 && v < 235 ? 1 : 0;
    }
    EXPECT_GT(partial, 8);
}

// A depth-only pipeline (colour writes off) must not mask the next frame's colour clear.
TEST(GpuTargets, ColourClearAfterADrawWithoutColourWrites) {
    GPU_DEVICE_OR_RETURN(device);
    const RenderTarget target = RenderTarget::create(RenderTargetDesc{4, 4, TextureFormat::Rgba8, true, 1});
    constexpr const char* fs = "layout(location = 0) out vec4 c; void main() { c = vec4(1.0); }\n";
    device.shaders().add_module(4, ShaderModule{"white", testing::fullscreen_vs, fs});
    auto program = device.shaders().program(4, {});
    ASSERT_TRUE(program.has_value()) << program.error().message();
    StateCache& state = device.state();
    target.bind(state);
    // Red is the tell-tale: the draw without colour writes leaves it in place, and if the mask
    // also stopped the second clear, the pixel would still be red instead of blue.
    target.clear(state, 1, 0, 0, 1);
    PipelineState depth_only = fullscreen_state();
    depth_only.color_write = false;
    state.set_pipeline(*program, depth_only);
    state.draw(0, 3);
    target.clear(state, 0, 0, 1, 1);
    expect_near(pixel(target.read_rgba8(), 4, 1, 1), {0, 0, 255, 255}, 0, "cleared to blue");
    // The state cache still knows what to set: a draw with colour writes on writes again.
    state.set_pipeline(*program, fullscreen_state());
    state.draw(0, 3);
    expect_near(pixel(target.read_rgba8(), 4, 1, 1), {255, 255, 255, 255}, 0, "drawn white");
}

TEST(GpuShaders, ProgramsAreCachedPerModuleAndDefineSetAndErrorsNameTheModule) {
    GPU_DEVICE_OR_RETURN(device);
    ShaderLibrary& lib = device.shaders();
    lib.add_module(3, ShaderModule{"tinted", testing::fullscreen_vs, sample_fs});
    // Other tests add programs to the same library, so only the growth is compared, not the total.
    const std::size_t before = lib.program_count();
    auto a = lib.program(3, {"ARRAY", "LAYER=1"});
    // Same defines in another order and with one repeated: they must count as the same set and
    // give the same program.
    auto b = lib.program(3, {"LAYER=1", "ARRAY", "ARRAY"});
    ASSERT_TRUE(a.has_value()) << a.error().message();
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(lib.program_count(), before + 1);
    // Built only after the count was checked, since a different define set adds a program of its
    // own.
    auto c = lib.program(3, {});
    ASSERT_TRUE(c.has_value());
    EXPECT_NE(*a, *c);

    // Id 4 with no defines may already have a working program from the colour clear test, so in a
    // full run this also relies on registering a module again replacing what was built before.
    lib.add_module(4, ShaderModule{"broken", "void main() { gl_Position = nonsense; }\n", ""});
    auto broken = lib.program(4, {});
    ASSERT_FALSE(broken.has_value());
    EXPECT_NE(broken.error().message().find("vertex shader of \"broken\" does not compile"), std::string::npos);

    lib.add_module(5, ShaderModule{"missing", "#include \"nowhere\"\nvoid main() {}\n", ""});
    auto missing = lib.program(5, {});
    ASSERT_FALSE(missing.has_value());
    // The whole message is compared, so changing its wording breaks this test.
    EXPECT_EQ(missing.error().message(), "unknown shader include \"nowhere\"");
}

TEST(GpuShaders, StageSourceHasVersionDefinesAndExpandedIncludesOnce) {
    // A library of its own, without the device: only text is put together here and nothing is
    // compiled.
    ShaderLibrary lib;
    lib.add_include("a", "#include \"b\"\nfloat a;\n");
    lib.add_include("b", "float b;\n");
    lib.add_module(1, ShaderModule{"m", "#include \"a\"\n#include \"b\"\nvoid main() {}\n", "void main() {}\n"});
    // `b` is reached through `a` and again directly, but appears once, where it was first met,
    // hence before the body of `a`. Defines keep the order given, `MAX=4` turns into a define with
    // a value, and the last argument selects the vertex stage.
    auto text = lib.stage_source(1, {"SKINNED", "MAX=4"}, true);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(
        *text,
        "#version 450 core\n#define SKINNED\n#define MAX 4\n#define VERTEX\nfloat b;\nfloat a;\nvoid main() {}\n");
    lib.add_include("loop", "#include \"loop\"\n");
    lib.add_module(2, ShaderModule{"l", "#include \"loop\"\n", ""});
    EXPECT_TRUE(lib.stage_source(2, {}, true).has_value()); // each chunk once: no endless expansion
}

TEST(GpuStateCache, RepeatedPipelinesAndBindingsIssueNoNewChanges) {
    GPU_DEVICE_OR_RETURN(device);
    device.shaders().add_module(sample_module, ShaderModule{"sample", testing::fullscreen_vs, sample_fs});
    auto program = device.shaders().program(sample_module, {});
    ASSERT_TRUE(program.has_value());
    StateCache& state = device.state();
    // Clears what earlier tests left in the cache, so the first call below starts from a known
    // state.
    state.invalidate();
    const PipelineState s = fullscreen_state();
    state.set_pipeline(*program, s);
    // This has to be a copy: `stats()` returns a reference, which would follow the counters and
    // make the comparisons below pass whatever happened.
    const StateCacheStats after_first = state.stats();
    state.set_pipeline(*program, s);
    state.set_pipeline(*program, s);
    EXPECT_EQ(state.stats().program_changes, after_first.program_changes);
    EXPECT_EQ(state.stats().state_changes, after_first.state_changes);
    PipelineState blended = s;
    blended.blend = BlendState::alpha_blending();
    state.set_pipeline(*program, blended);
    // The program stays the same, and a new blend state counts as one state change.
    EXPECT_EQ(state.stats().state_changes, after_first.state_changes + 1);
}

} // namespace
} // namespace engine::gpu
