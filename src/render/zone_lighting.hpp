#pragma once

// Zone lighting: the scene-wide lighting and fog state (`ZoneLighting`, main world) that the lit
// materials share. Every frame it is extracted into the render world as `ZoneLightingUniformData`,
// uploaded into one 112-byte uniform buffer (`ZoneLightingUniformMeta`) and bound at group 3
// binding 0 by each lit draw (group 2 with the define "ZONE_LIGHTING_GROUP_2"). The GLSL chunk
// "vosk_client/zone_lighting" declares that block and `apply_zone_lighting` /
// `apply_zone_lighting_fog`. The plugin also spawns the sun and sets the ambient light at start-up.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/app/plugin.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/ecs/system.hpp"
#include "engine/gpu/buffer.hpp"
#include "engine/render/draw_context.hpp"

namespace engine {
class World;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

struct ZoneLighting {
    engine::Vec3 map_ambient_color{1.0f, 1.0f, 1.0f};
    engine::Vec3 character_ambient_color{1.0f, 1.0f, 1.0f};
    engine::Vec3 character_diffuse_color{1.0f, 1.0f, 1.0f};
    // Unit vector pointing towards the light.
    engine::Vec3 light_direction{0.6123724f, 0.7071068f, -0.3535534f};
    bool color_fog_enabled = true;
    engine::Vec3 fog_color{0.2f, 0.2f, 0.2f};
    // Per metre of view depth.
    float fog_density = 0.0018f;
    float fog_min_density = 0.0f;
    float fog_max_density = 0.75f;
    bool alpha_fog_enabled = true;
    float fog_alpha_weight_start = 0.85f;
    float fog_alpha_weight_end = 0.98f;
};
ENGINE_REFLECT(ZoneLighting, map_ambient_color, character_ambient_color, character_diffuse_color, light_direction,
               color_fog_enabled, fog_color, fog_density, fog_min_density, fog_max_density, alpha_fog_enabled,
               fog_alpha_weight_start, fog_alpha_weight_end)

inline constexpr std::size_t zone_lighting_uniform_size = 112;
// The alpha-fog range that no fog amount reaches (alpha fog off).
inline constexpr float zone_lighting_alpha_fog_off = 1e11f;

// The per-frame copy in the render world.
struct ZoneLightingUniformData {
    engine::Vec4 map_ambient_color{1.0f};
    engine::Vec4 character_ambient_color{1.0f};
    engine::Vec4 character_diffuse_color{1.0f};
    engine::Vec4 light_direction{1.0f};
    engine::Vec4 fog_color{1.0f};
    float fog_density = 0.0f;
    float fog_min_density = 0.0f;
    float fog_max_density = 0.0f;
    float fog_alpha_range_start = zone_lighting_alpha_fog_off;
    float fog_alpha_range_end = zone_lighting_alpha_fog_off;

    // The 112-byte uniform layout (five vec4, five f32, zero padding).
    [[nodiscard]] std::array<std::uint8_t, zone_lighting_uniform_size> to_bytes() const noexcept;
};

// Colours and direction with w = 1; fog densities zeroed when colour fog is off; the alpha range
// pushed out of reach when alpha fog is off.
[[nodiscard]] ZoneLightingUniformData extract_zone_lighting(const ZoneLighting& lighting) noexcept;

// The uniform buffer every lit draw binds (render world, created on the first frame with a device).
struct ZoneLightingUniformMeta {
    engine::gpu::Buffer buffer;
};

// Render command of the lit materials: binds the zone-lighting buffer at `group` (binding 0).
void set_zone_lighting_bind_group(engine::DrawContext& ctx, std::uint32_t group = 3);

// The extract and prepare steps, run as one render hook every frame: inserts a fresh
// `ZoneLightingUniformData` and, with a device, writes it into the uniform buffer.
void extract_and_prepare_zone_lighting(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

// Start-up: the sun (a directional light with shadows, one program-managed cascade) and the
// ambient light.
void spawn_lights(engine::Commands commands);

// The sun's rotation (x, y, z, w) = (-0.19134171, 0.80010319, 0.33141360, 0.46193972): its forward
// axis is the opposite of the default `light_direction`.
[[nodiscard]] engine::Quat sun_rotation() noexcept;

struct ZoneLightingPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::spawn_lights)
