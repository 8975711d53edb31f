#pragma once

// Gives a finished NPC or monster model its collider, a box around all its skinned parts hung on
// the skeleton's root bone, and its model height: the box's height plus how far the first motion
// lifts the root bone above its rest position. Waits until the meshes and that motion have loaded;
// a motion that failed, or none, lifts nothing.

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "src/components/collider.hpp"
#include "src/components/npc_model.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/systems/models/model_collider.hpp"

namespace vosk_client {

using NpcColliderQuery = engine::Query<engine::Data<engine::Entity, const NpcModel&, const engine::SkinnedMesh&>,
                                       engine::Without<ColliderEntity>>;

void npc_model_add_collider_system(engine::Commands commands, NpcColliderQuery npcs,
                                   PartBoundsQuery<engine::SkinnedMesh> bounds,
                                   engine::Read<engine::Assets<engine::SkinnedMeshInverseBindposes>> inverse_bindposes,
                                   engine::Read<engine::Assets<ZmoAsset>> motions,
                                   engine::Read<engine::AssetServer> asset_server);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::npc_model_add_collider_system)
