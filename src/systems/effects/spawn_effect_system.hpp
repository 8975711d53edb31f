#pragma once

// Turns effect requests into spawned effects: at an entity's present position, inside an entity,
// on one of an entity's dummy bones (following it), or at a given transform. Requests are served
// in the order they were sent; one whose effect cannot be found or read spawns nothing.

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/model_support.hpp"
#include "src/core/random_source.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/particle_material.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/vfs_resource.hpp"

namespace vosk_client {

using EffectSkeletonQuery = engine::Query<engine::Data<const engine::SkinnedMesh&, const DummyBoneOffset&>>;

void spawn_effect_system(engine::Commands commands, engine::EventIn<SpawnEffectEvent> requests,
                         engine::Query<engine::Data<const engine::GlobalTransform&>> transforms,
                         EffectSkeletonQuery skeletons, engine::MaybeRead<GameData> game_data,
                         engine::MaybeRead<engine::AssetServer> asset_server, engine::MaybeRead<VfsResource> vfs,
                         engine::MaybeWrite<engine::Assets<EffectMeshMaterial>> effect_mesh_materials,
                         engine::MaybeWrite<engine::Assets<ParticleMaterial>> particle_materials,
                         engine::Write<RandomSource> random);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::spawn_effect_system)
