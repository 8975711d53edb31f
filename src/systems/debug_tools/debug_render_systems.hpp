#pragma once

// Debug drawing through the renderer's debug lines, each system idle while its switches are off:
// - `debug_render_collider_system`: the twelve edges of every cuboid collider (other shapes are
//   skipped), coloured by the entity's index modulo 8;
// - `debug_render_skeleton_system`: per skinned mesh, a white-to-grey line from each joint to its
//   parent joint, and a pink-to-purple 0.2 m line along each joint's −Z axis;
// - `debug_render_directional_light_system`: the shadow box of the one directional light, kept
//   as it was while the freeze switch is on.
// Update, after the UI sets (they draw the previous frame's propagated transforms).

#include <array>
#include <vector>

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/transform/transform.hpp"
#include "src/resources/debug_render.hpp"

namespace vosk_client {

// The eight corners of a box, four of the near face then four of the far face, in matching order.
using FrustumCorners = std::array<engine::Vec3, 8>;

struct DirectionalLightFrustumStore {
    std::vector<FrustumCorners> frusta;
};

void debug_render_collider_system(
    engine::Read<DebugRenderConfig> config, engine::Write<engine::DebugLines> lines,
    engine::Query<engine::Data<engine::Entity, const engine::Collider&, const engine::GlobalTransform&>> colliders);

void debug_render_skeleton_system(engine::Read<DebugRenderConfig> config, engine::Write<engine::DebugLines> lines,
                                  engine::Query<engine::Data<const engine::SkinnedMesh&>> meshes,
                                  engine::Query<engine::Data<const engine::GlobalTransform&>> transforms,
                                  engine::Query<engine::Data<const engine::Parent&>> parents);

void debug_render_directional_light_system(
    engine::Read<DebugRenderConfig> config, engine::Write<engine::DebugLines> lines,
    engine::Persistent<DirectionalLightFrustumStore> store,
    engine::Query<engine::Data<const engine::ShadowCascade&, const engine::GlobalTransform&>,
                  engine::With<engine::DirectionalLight>>
        lights);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::debug_render_collider_system)
ENGINE_EXTERN_SYSTEM(vosk_client::debug_render_directional_light_system)
ENGINE_EXTERN_SYSTEM(vosk_client::debug_render_skeleton_system)
