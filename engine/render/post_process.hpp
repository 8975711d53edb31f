#pragma once

// The high-dynamic-range camera's last steps: bloom (a chain of half-size targets, each
// downsampled from the one before and then blended back up, smallest first), composited over the
// scene, then tone mapping and optional dithering onto the 8-bit sRGB output. Used by the renderer
// only when a view draws in HDR. Needs the device's context current (main thread).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gpu/device.hpp"
#include "engine/gpu/render_target.hpp"
#include "engine/render/camera_3d.hpp"

namespace engine {

struct PostProcessSettings {
    Tonemapping tonemapping = Tonemapping::None;
    DebandDither deband_dither = DebandDither::Disabled;
    std::optional<BloomSettings> bloom; // none: no bloom
};

// The weight with which bloom level `level` of `max_level` (0 the largest) is blended over the
// level above it (level 0: over the scene). Low levels (wide glows) get the low-frequency boost;
// levels past the high-pass frequency fade out.
[[nodiscard]] float bloom_blend_factor(const BloomSettings& bloom, float level, float max_level) noexcept;

// How many half-size levels a bloom chain over a width × height scene has: down to a side of 2,
// at most `max_bloom_levels`.
inline constexpr std::uint32_t max_bloom_levels = 6;
[[nodiscard]] std::uint32_t bloom_level_count(std::uint32_t width, std::uint32_t height) noexcept;

class PostProcess {
public:
    // Draws `scene` (linear RGBA16F, single-sampled) into `output` (sRGB RGBA8 of the same size).
    void run(gpu::Device& device, const gpu::Texture& scene, const gpu::RenderTarget& output,
             const PostProcessSettings& settings);

private:
    void ensure_levels(std::uint32_t width, std::uint32_t height);

    std::vector<gpu::RenderTarget> levels_;
};

void register_post_process_shaders(gpu::ShaderLibrary& library);

} // namespace engine
