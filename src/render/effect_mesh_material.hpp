#pragma once

// The effect-mesh material's per-entity animation state: which channels the motion drives and the
// frame pair to blend, pushed to the shaders as 16 bytes before each draw of an animated effect
// mesh. Written every frame by the mesh animation system. Stand-in for the material itself: its
// fields come with the effect-mesh renderer.

#include <cstdint>

#include "engine/ecs/reflect.hpp"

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

struct EffectMeshMaterial {};

} // namespace vosk_client
