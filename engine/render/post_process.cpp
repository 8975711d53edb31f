/*
 * Draws the post-processing chain as full-target triangles, all from one shader module whose
 * defines select the pass. `run` filters the scene into the largest bloom level, shrinks it level
 * by level, blends the levels back up from the smallest, and composites the result with tone
 * mapping and dithering into the output. The levels are kept in `levels_` between calls, while the
 * blend weights are worked out anew from the settings on each call. The shaders have to be
 * registered before `run` can fetch its programs.
 */
#include "engine/render/post_process.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/gpu/bind_group.hpp"
#include "engine/gpu/shader_library.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

constexpr std::uint64_t post_process_module = 0x504F535450524F43; // "POSTPROC"

// Needs no vertex buffer: vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence the corners
// (-1,-1), (3,-1) and (-1,3). The part inside the target has `v_uv` running from 0 to 1.
constexpr const char* post_vs = R"(
layout(location = 0) out vec2 v_uv;
void main() {
    // One triangle over the whole target.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// DOWNSAMPLE, UPSAMPLE and COMPOSITE each bring their own `main`, so a program defines exactly one
// of them; THRESHOLD only has an effect together with DOWNSAMPLE. The filter weights sum to one,
// which keeps brightness unchanged: 0.125 + 4 × 0.03125 + 4 × 0.0625 + 4 × 0.125 when shrinking,
// and (4 + 4 × 2 + 4) / 16 for the tent. The meaning of `params` differs by pass and has to match
// what `run` pushes.
constexpr const char* post_fs = R"(
#include "engine/bindings"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D source;
layout(binding = TEX_BINDING(1, 1)) uniform sampler2D bloom;
layout(std140, binding = PUSH_BINDING) uniform Push { vec4 params; };
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;

vec3 at(sampler2D s, vec2 offset) {
    return texture(s, v_uv + offset / vec2(textureSize(s, 0))).rgb;
}

#ifdef DOWNSAMPLE
// Thirteen taps over a 4 x 4 texel footprint, weighted so that no single bright texel flickers
// from one level to the next.
vec3 downsample() {
    vec3 a = at(source, vec2(-2.0, 2.0)), b = at(source, vec2(0.0, 2.0)), c = at(source, vec2(2.0, 2.0));
    vec3 d = at(source, vec2(-2.0, 0.0)), e = at(source, vec2(0.0, 0.0)), f = at(source, vec2(2.0, 0.0));
    vec3 g = at(source, vec2(-2.0, -2.0)), h = at(source, vec2(0.0, -2.0)), i = at(source, vec2(2.0, -2.0));
    vec3 j = at(source, vec2(-1.0, 1.0)), k = at(source, vec2(1.0, 1.0));
    vec3 l = at(source, vec2(-1.0, -1.0)), m = at(source, vec2(1.0, -1.0));
    return e * 0.125 + (a + c + g + i) * 0.03125 + (b + d + f + h) * 0.0625 + (j + k + l + m) * 0.125;
}
#ifdef THRESHOLD
// params: threshold, threshold - knee, 2 knee, 0.25 / knee.
vec3 soft_threshold(vec3 color) {
    float brightness = max(color.r, max(color.g, color.b));
    float softness = clamp(brightness - params.y, 0.0, params.z);
    softness = softness * softness * params.w;
    float contribution = max(brightness - params.x, softness) / max(brightness, 0.00001);
    return color * contribution;
}
#endif
void main() {
    vec3 c = max(downsample(), vec3(0.0));
#ifdef THRESHOLD
    c = soft_threshold(c);
#endif
    out_color = vec4(c, 1.0);
}
#endif

#ifdef UPSAMPLE
// A 3 x 3 tent over the smaller level; params.x is the level's blend factor, which the blend
// state applies through alpha.
void main() {
    vec3 c = at(source, vec2(0.0)) * 4.0;
    c += (at(source, vec2(0.0, 1.0)) + at(source, vec2(-1.0, 0.0)) + at(source, vec2(1.0, 0.0))
          + at(source, vec2(0.0, -1.0))) * 2.0;
    c += at(source, vec2(-1.0, 1.0)) + at(source, vec2(1.0, 1.0)) + at(source, vec2(-1.0, -1.0))
         + at(source, vec2(1.0, -1.0));
    out_color = vec4(c / 16.0 * params.x, params.x);
}
#endif

#ifdef COMPOSITE
// params: x bloom blend factor (0: no bloom), y 1 for additive bloom, z tone mapping
// (0 none, 1 Reinhard, 2 Reinhard on luminance, 3 fitted ACES), w 1 for dithering.
vec3 aces_fitted(vec3 c) {
    const mat3 input_matrix = mat3(0.59719, 0.07600, 0.02840, 0.35458, 0.90834, 0.13383, 0.04823, 0.01566, 0.83777);
    const mat3 output_matrix =
        mat3(1.60475, -0.10208, -0.00327, -0.53108, 1.10813, -0.07276, -0.07367, -0.00605, 1.07602);
    vec3 v = input_matrix * c;
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return output_matrix * (a / b);
}
vec3 tone_map(vec3 c, int mode) {
    if (mode == 1) {
        return c / (1.0 + c);
    }
    if (mode == 2) {
        float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
        return l > 0.0 ? c * ((l / (1.0 + l)) / l) : c;
    }
    if (mode == 3) {
        return aces_fitted(c);
    }
    return c;
}
vec3 to_srgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
vec3 to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
    vec3 c = max(texture(source, v_uv).rgb, vec3(0.0));
    if (params.x > 0.0) {
        vec3 glow = max(at(bloom, vec2(0.0)) * 4.0
                        + (at(bloom, vec2(0.0, 1.0)) + at(bloom, vec2(-1.0, 0.0)) + at(bloom, vec2(1.0, 0.0))
                           + at(bloom, vec2(0.0, -1.0))) * 2.0
                        + at(bloom, vec2(-1.0, 1.0)) + at(bloom, vec2(1.0, 1.0)) + at(bloom, vec2(-1.0, -1.0))
                        + at(bloom, vec2(1.0, -1.0)), vec3(0.0)) / 16.0;
        c = params.y > 0.5 ? c + glow * params.x : mix(c, glow, params.x);
    }
    c = clamp(tone_map(c, int(params.z + 0.5)), 0.0, 1.0);
    if (params.w > 0.5) {
        // Half a step of the 8-bit output, in its own (sRGB) steps, against banding.
        float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
        c = to_linear(clamp(to_srgb(c) + noise / 255.0, 0.0, 1.0));
    }
    out_color = vec4(c, 1.0);
}
#endif
)";

// A full-target triangle needs neither culling nor depth. Without a blend state the pass
// overwrites its target, which is why the levels are never cleared before they are drawn.
gpu::PipelineState pass_state(std::optional<gpu::BlendState> blend) {
    gpu::PipelineState s;
    s.cull = gpu::CullMode::None;
    s.depth.test = false;
    s.depth.write = false;
    s.blend = blend;
    return s;
}

// These codes are the shader's `mode` values and must change together with `tone_map`. They travel
// as floats in the pushed vector, and the shader adds 0.5 before truncating them back to integers.
float tonemapping_code(Tonemapping tonemapping) noexcept {
    switch (tonemapping) {
    case Tonemapping::None:
        return 0.0f;
    case Tonemapping::Reinhard:
        return 1.0f;
    case Tonemapping::ReinhardLuminance:
        return 2.0f;
    case Tonemapping::AcesFitted:
        return 3.0f;
    }
    return 0.0f;
}

// The four threshold values the first downsample reads.
std::array<float, 4> threshold_params(const BloomPrefilterSettings& prefilter) noexcept {
    // With threshold 1 and softness 0.5 the knee is 0.5 and the result about {1, 0.5, 1, 0.5}.
    // Brightness 0.5 or less then contributes nothing, brightness 1 keeps 0.125 of its colour, and
    // from 1.5 up the curve meets the plain `brightness - threshold`. The small addend keeps the
    // last value finite when the knee is 0.
    const float knee = prefilter.threshold * std::clamp(prefilter.threshold_softness, 0.0f, 1.0f);
    return {prefilter.threshold, prefilter.threshold - knee, 2.0f * knee, 0.25f / (knee + 0.00001f)};
}

} // namespace

// Example: intensity 0.2, boost 0.5, curvature 0.5 and a high-pass frequency of 1, at the middle
// of the chain (t = 0.5). The power is 2, the boost (1 - 0.25) × 0.5 = 0.375, cut to 0.3 by energy
// conservation, and the factor 0.5. At level 0 the boost vanishes, which leaves the plain
// intensity.
float bloom_blend_factor(const BloomSettings& bloom, float level, float max_level) noexcept {
    // A chain of a single level has `max_level` 0; it counts as t = 0 instead of dividing by zero.
    const float t = max_level > 0.0f ? level / max_level : 0.0f;
    const float curvature_power = 1.0f / (1.0f - bloom.low_frequency_boost_curvature);
    float boost = (1.0f - std::pow(1.0f - t, curvature_power)) * bloom.low_frequency_boost;
    if (bloom.composite_mode == BloomCompositeMode::EnergyConserving) {
        boost *= 1.0f - bloom.intensity;
    }
    // Full weight up to the frequency, then a linear fall to zero at twice that: with 0.25, t =
    // 0.375 gets half and t = 0.5 nothing. A frequency of 0 keeps level 0 alone.
    const float high_pass =
        bloom.high_pass_frequency > 0.0f
            ? 1.0f - std::clamp((t - bloom.high_pass_frequency) / bloom.high_pass_frequency, 0.0f, 1.0f)
            : (t > 0.0f ? 0.0f : 1.0f);
    const float factor = (bloom.intensity + boost) * high_pass;
    // NaN has to be tested for separately because `std::clamp` would pass it through.
    return std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
}

std::uint32_t bloom_level_count(std::uint32_t width, std::uint32_t height) noexcept {
    std::uint32_t count = 0;
    // The first level is already half size, so a side under 4 gives no levels at all. 64 × 16
    // gives 32 × 8, 16 × 4 and 8 × 2, so 3; 1920 × 1080 stops at the limit of 6.
    for (std::uint32_t w = width / 2, h = height / 2; count < max_bloom_levels && w >= 2 && h >= 2; w /= 2, h /= 2) {
        ++count;
    }
    return count;
}

void register_post_process_shaders(gpu::ShaderLibrary& library) {
    library.add_module(post_process_module, gpu::ShaderModule{"post_process", post_vs, post_fs});
}

void PostProcess::ensure_levels(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t count = bloom_level_count(width, height);
    if (levels_.size() == count && (count == 0 || levels_[0].desc().width == std::max(1u, width / 2))) {
        return;
    }
    levels_.clear();
    // Halves in the same way as `bloom_level_count`, so stopping at `count` keeps both sides of
    // each new level at 2 or more.
    for (std::uint32_t i = 0, w = width / 2, h = height / 2; i < count; ++i, w /= 2, h /= 2) {
        levels_.push_back(
            gpu::RenderTarget::create(gpu::RenderTargetDesc{w, h, gpu::TextureFormat::Rgba16F, false, 1}));
    }
}

void PostProcess::run(gpu::Device& device, const gpu::Texture& scene, const gpu::RenderTarget& output,
                      const PostProcessSettings& settings) {
    gpu::ShaderLibrary& shaders = device.shaders();
    // Fetched before anything is drawn: without this program no pass could write the output, so
    // `run` logs the error and leaves the output untouched.
    auto composite = shaders.program(post_process_module, {"COMPOSITE"});
    if (!composite) {
        vosk_core::logger("engine::render").error("post process: {}", composite.error().message());
        return;
    }
    gpu::StateCache& state = device.state();
    // Clamping keeps filter taps near the border from wrapping to the opposite edge, and linear
    // filtering lets a tap between texels average its neighbours.
    const std::uint32_t sampler = device.samplers().get(
        gpu::SamplerKey{SamplerDescriptor{AddressMode::ClampToEdge, AddressMode::ClampToEdge, FilterMode::Linear,
                                          FilterMode::Linear, FilterMode::Nearest, std::nullopt},
                        AddressMode::ClampToEdge, false});
    // Draws into whichever target was bound last, so each call must follow the `bind` of its
    // target.
    const auto draw = [&](std::uint32_t program, std::optional<gpu::BlendState> blend, std::uint32_t source,
                          std::array<float, 4> params) {
        state.set_pipeline(program, pass_state(blend));
        state.bind_texture(gpu::texture_unit(1, 0), source, sampler);
        device.push(params.data(), sizeof(params));
        state.draw(0, 3);
    };

    // Stays 0 when bloom is off, the output is too small for a level or a program failed; the
    // composite then shows the scene without glow.
    float bloom_factor = 0.0f;
    const bool additive = settings.bloom && settings.bloom->composite_mode == BloomCompositeMode::Additive;
    if (settings.bloom) {
        ensure_levels(output.desc().width, output.desc().height);
        auto first = shaders.program(post_process_module, {"DOWNSAMPLE", "THRESHOLD"});
        auto down = shaders.program(post_process_module, {"DOWNSAMPLE"});
        auto up = shaders.program(post_process_module, {"UPSAMPLE"});
        if (!levels_.empty() && first && down && up) {
            const float max_level = static_cast<float>(levels_.size() - 1);
            levels_[0].bind(state);
            // Only this pass applies the threshold. The later ones read levels that are already
            // filtered, and a second threshold would darken the glow again.
            draw(*first, std::nullopt, scene.id(), threshold_params(settings.bloom->prefilter_settings));
            for (std::size_t i = 1; i < levels_.size(); ++i) {
                levels_[i].bind(state);
                draw(*down, std::nullopt, levels_[i - 1].color_texture().id(), {});
            }
            // Weighted by alpha: energy conserving mixes each level into the one above it, additive
            // adds to it.
            const gpu::BlendComponent mix{gpu::BlendFactor::One,
                                          additive ? gpu::BlendFactor::One : gpu::BlendFactor::OneMinusSrcAlpha,
                                          gpu::BlendOperation::Add};
            // Runs from the smallest level up, so that level i already holds the glow of all
            // smaller ones when it is blended into level i - 1. The shader has multiplied the
            // colour by the factor, hence the source factor One: at 0.3, energy conserving gives
            // 0.3 × smaller + 0.7 × own. With a single level the loop does not run, and ending at
            // 1 keeps the unsigned index from wrapping.
            for (std::size_t i = levels_.size() - 1; i >= 1; --i) {
                levels_[i - 1].bind(state);
                const float factor = bloom_blend_factor(*settings.bloom, static_cast<float>(i), max_level);
                draw(*up, gpu::BlendState{mix, mix}, levels_[i].color_texture().id(), {factor, 0.0f, 0.0f, 0.0f});
            }
            // The last blend, level 0 over the scene, is done by the composite shader and not by
            // the blend state, so its factor is passed on.
            bloom_factor = bloom_blend_factor(*settings.bloom, 0.0f, max_level);
        } else {
            // Also reached with an empty chain and three good programs; then nothing is logged.
            for (const auto* program : {&first, &down, &up}) {
                if (!*program) {
                    vosk_core::logger("engine::render").error("bloom: {}", program->error().message());
                }
            }
        }
    }

    output.bind(state);
    // A factor above 0 implies that the chain was drawn, so `levels_[0]` exists. Otherwise the
    // scene stands in, to keep a valid texture on a unit that the shader declares but then does
    // not sample.
    state.bind_texture(gpu::texture_unit(1, 1), bloom_factor > 0.0f ? levels_[0].color_texture().id() : scene.id(),
                       sampler);
    draw(*composite, std::nullopt, scene.id(),
         {bloom_factor, additive ? 1.0f : 0.0f, tonemapping_code(settings.tonemapping),
          settings.deband_dither == DebandDither::Enabled ? 1.0f : 0.0f});
}

} // namespace engine
