#pragma once

// The four animation systems, all in `VoskAnimationSystem` (post-update, before transform
// propagation). Each skips completed animations, completes those whose motion failed to load or was
// freed, waits for motions still loading, and advances the rest by the frame clock.

#include "engine/app/events.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_frame_event.hpp"
#include "src/animation/animation_state.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/resources/game_data.hpp"

namespace vosk_client {

enum class VoskAnimationSystem { Animation };

// The motion to advance `state` with this frame, after the common checks; null when there is none.
[[nodiscard]] const ZmoAsset* start_animation_update(AnimationState& state, const engine::Assets<ZmoAsset>& motions,
                                                     const engine::AssetServer& server, const engine::Time& time);

void skeletal_animation_system(
    engine::EventOut<AnimationFrameEvent> events, engine::Read<engine::Assets<ZmoAsset>> motions,
    engine::Read<engine::AssetServer> server, engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
    engine::MaybeRead<engine::TaskPools> pools,
    engine::Query<engine::Data<engine::Entity, SkeletalAnimation&, engine::Opt<const engine::SkinnedMesh&>>> animations,
    engine::Query<engine::Data<engine::Transform&>> joints);

void mesh_animation_system(
    engine::Read<engine::Assets<ZmoAsset>> motions, engine::Read<engine::AssetServer> server,
    engine::Read<engine::Time> time,
    engine::Query<engine::Data<MeshAnimation&, engine::Opt<EffectMeshAnimationRenderState&>>> animations);

void camera_animation_system(
    engine::Read<engine::Assets<ZmoAsset>> motions, engine::Read<engine::AssetServer> server,
    engine::Read<engine::Time> time,
    engine::Query<engine::Data<CameraAnimation&, engine::Opt<engine::Transform&>, engine::Opt<engine::Projection&>>>
        cameras);

void transform_animation_system(
    engine::Read<engine::Assets<ZmoAsset>> motions, engine::Read<engine::AssetServer> server,
    engine::Read<engine::Time> time,
    engine::Query<engine::Data<TransformAnimation&, engine::Opt<engine::Transform&>>> animations);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::camera_animation_system)
ENGINE_EXTERN_SYSTEM(vosk_client::mesh_animation_system)
ENGINE_EXTERN_SYSTEM(vosk_client::skeletal_animation_system)
ENGINE_EXTERN_SYSTEM(vosk_client::transform_animation_system)
