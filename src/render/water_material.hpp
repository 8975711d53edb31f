#pragma once

// The material of a zone's water planes: the animation frames in play order (at most 25 are
// drawn; missing frames show white). Every plane shows the same frame, cross-faded towards the
// next, chosen once per frame from the engine clock (`WaterPushConstantData`). Water is blended
// additively, writes no depth, shows both faces and gets zone lighting and the alpha fog but no
// colour fog.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"

namespace engine {
class World;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

inline constexpr std::size_t WATER_MATERIAL_FRAMES = 25;

struct WaterMaterial {
    std::vector<engine::Handle<engine::Image>> textures;

    [[nodiscard]] engine::AlphaMode alpha_mode() const noexcept { return engine::AlphaMode::Blend; }
    [[nodiscard]] float depth_bias() const noexcept { return 0.0f; }
    [[nodiscard]] vosk_core::Result<std::optional<engine::PreparedMaterial>>
    prepare(engine::MaterialPrepareContext& ctx) const;
    static std::unique_ptr<engine::MaterialPipeline> pipeline();
};

// The 12 bytes pushed to the water fragment stage (render world, replaced every frame).
struct WaterPushConstantData {
    std::int32_t current_index = 0;
    std::int32_t next_index = 1;
    float next_weight = 0.0f;
};

// Frame choice for a clock already wrapped at 3600 s: t = seconds × 10; current = trunc(t) mod 25
// (saturating, NaN gives 0), next = current + 1 mod 25, weight = t - trunc(t).
[[nodiscard]] WaterPushConstantData water_push_constant_data(float elapsed_wrapped_seconds) noexcept;

// Render hook: inserts `WaterPushConstantData` from the engine clock and registers the module.
void extract_water_push_constant_data(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct WaterMaterialPlugin final : engine::Plugin {
    bool prepass_enabled = false;
    void build(engine::App& app) override;
};

} // namespace vosk_client
