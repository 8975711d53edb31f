#pragma once

// The material of effect meshes and animated zone objects: a textured mesh with the effect's own
// blend factors and operation, optional alpha test, culling and depth switches, and optionally a
// per-vertex animation read from an animation texture. The animation system writes each animated
// entity's pose as `EffectMeshAnimationRenderState`; it is copied into the render world and pushed
// (16 bytes) before the entity's draw. Meshes with normals are lit by the map ambient colour and
// fogged; meshes without are drawn unlit.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/gpu/pipeline_state.hpp"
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

namespace effect_mesh_material_flags {
inline constexpr std::uint32_t OPAQUE = 1;
inline constexpr std::uint32_t MASK = 2;
} // namespace effect_mesh_material_flags

struct EffectMeshMaterialUniform {
    std::uint32_t flags = 0;
    float alpha_cutoff = 0.5f;
    [[nodiscard]] std::array<std::uint8_t, 8> to_bytes() const noexcept;
};

// The pipeline key: materials that agree on all of it share pipelines.
struct EffectMeshMaterialKey {
    engine::gpu::BlendOperation blend_op = engine::gpu::BlendOperation::Add;
    engine::gpu::BlendFactor src_blend_factor = engine::gpu::BlendFactor::One;
    engine::gpu::BlendFactor dst_blend_factor = engine::gpu::BlendFactor::Zero;
    bool has_animation_texture = false;
    bool alpha_enabled = false;
    bool alpha_test = false;
    bool two_sided = false;
    bool depth_test = true;
    bool depth_write = true;

    [[nodiscard]] std::uint64_t bits() const noexcept;
    [[nodiscard]] static EffectMeshMaterialKey from_bits(std::uint64_t bits) noexcept;
    bool operator==(const EffectMeshMaterialKey&) const = default;
};

struct EffectMeshMaterial {
    std::optional<engine::Handle<engine::Image>> base_texture;
    std::optional<engine::Handle<engine::Image>> animation_texture;
    engine::gpu::BlendOperation blend_op = engine::gpu::BlendOperation::Add;
    engine::gpu::BlendFactor src_blend_factor = engine::gpu::BlendFactor::One;
    engine::gpu::BlendFactor dst_blend_factor = engine::gpu::BlendFactor::Zero;
    bool alpha_enabled = false;
    bool alpha_test = false;
    bool two_sided = false;
    bool depth_test = true;
    bool depth_write = true;

    [[nodiscard]] engine::AlphaMode alpha_mode() const noexcept;
    [[nodiscard]] float depth_bias() const noexcept { return 0.0f; }
    [[nodiscard]] EffectMeshMaterialUniform uniform() const noexcept;
    [[nodiscard]] EffectMeshMaterialKey key() const noexcept;
    [[nodiscard]] vosk_core::Result<std::optional<engine::PreparedMaterial>>
    prepare(engine::MaterialPrepareContext& ctx) const;
    static std::unique_ptr<engine::MaterialPipeline> pipeline();
};

// The pose of an animated effect mesh, written every frame by the mesh animation system and
// pushed as 16 bytes before the entity's draw.
struct EffectMeshAnimationRenderState {
    static constexpr std::uint32_t POSITION = 1;
    static constexpr std::uint32_t NORMAL = 2;
    static constexpr std::uint32_t UV = 4;
    static constexpr std::uint32_t ALPHA = 8;

    std::uint32_t flags = 0;              // channel bits 0-3, frame count in bits 4-31
    std::uint32_t current_next_frame = 0; // current frame bits 0-15, next frame bits 16-31
    float next_weight = 0.0f;
    float alpha = 0.0f; // used with ALPHA
};
ENGINE_REFLECT(EffectMeshAnimationRenderState, flags, current_next_frame, next_weight, alpha)
static_assert(sizeof(EffectMeshAnimationRenderState) == 16);

// The animation states of the frame's visible entities (render world).
struct ExtractedEffectMeshAnimations {
    std::unordered_map<engine::Entity, EffectMeshAnimationRenderState> states;
};

void extract_effect_mesh_animations(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct EffectMeshMaterialPlugin final : engine::Plugin {
    bool prepass_enabled = false;
    void build(engine::App& app) override;
};

} // namespace vosk_client
