#pragma once

// The material of a zone's sky dome: a day and a night image (absent: white), cross-faded by the
// time of day (`ZoneTime`, copied into the render world every frame). Not lit, not fogged; drawn
// first among the opaque items (depth bias 1e10), without depth test or depth write, following
// the camera's rotation but not its position.

#include <memory>
#include <optional>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"
#include "src/core/zone_time.hpp"

namespace engine {
class World;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

inline constexpr float SKY_MATERIAL_DEPTH_BIAS = 1e10f;

struct SkyMaterial {
    std::optional<engine::Handle<engine::Image>> texture_day;
    std::optional<engine::Handle<engine::Image>> texture_night;

    [[nodiscard]] engine::AlphaMode alpha_mode() const noexcept { return engine::AlphaMode::Opaque; }
    [[nodiscard]] float depth_bias() const noexcept { return SKY_MATERIAL_DEPTH_BIAS; }
    [[nodiscard]] vosk_core::Result<std::optional<engine::PreparedMaterial>>
    prepare(engine::MaterialPrepareContext& ctx) const;
    static std::unique_ptr<engine::MaterialPipeline> pipeline();
};

// 0 = night image only, 1 = day image only: Morning fades in, Day 1, Evening fades out, Night 0.
[[nodiscard]] float sky_day_weight(const ZoneTime& time) noexcept;

// Render hook: copies `ZoneTime` into the render world and registers the module.
void extract_sky_zone_time(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct SkyMaterialPlugin final : engine::Plugin {
    bool prepass_enabled = false;
    void build(engine::App& app) override;
};

} // namespace vosk_client
