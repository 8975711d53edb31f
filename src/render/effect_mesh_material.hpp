#pragma once

// The effect-mesh material's per-entity animation state: which channels the motion drives and the
// frame pair to blend, pushed to the shaders as 16 bytes before each draw of an animated effect
// mesh. Written every frame by the mesh animation system. Stand-in for the material itself: its
// fields come with the effect-mesh renderer.

#include <cstdint>
#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/gpu/pipeline_state.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct EffectMeshAnimationRenderState {
    static constexpr std::uint32_t POSITION = 1;
    static constexpr std::uint32_t NORMAL = 2;
    static constexpr std::uint32_t UV = 4;
    static constexpr std::uint32_t ALPHA = 8;

    std::uint32_t flags = 0;              // channel bits; the frame count from bit 4 up
    std::uint32_t current_next_frame = 0; // current frame in bits 0-15, next in bits 16-31
    float next_weight = 0.0f;
    float alpha = 0.0f; // used with ALPHA
};
ENGINE_REFLECT(EffectMeshAnimationRenderState, flags, current_next_frame, next_weight, alpha)
static_assert(sizeof(EffectMeshAnimationRenderState) == 16);

// Stand-in fields: those the effect and zone spawners set.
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
};

} // namespace vosk_client
