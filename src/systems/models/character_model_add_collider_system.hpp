#pragma once

// Gives a finished character model its collider: a box around the body, hands and feet, hung on the
// skeleton's root bone, and the model height above it that name tags and damage numbers use. Waits
// (retrying every frame) until those meshes have loaded. A character showing a personal store is
// picked through its stall instead; one driving a vehicle keeps its box on its own skeleton.

#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/systems/models/model_collider.hpp"

namespace vosk_client {

using CharacterColliderQuery =
    engine::Query<engine::Data<engine::Entity, const CharacterModel&, const engine::SkinnedMesh&,
                               engine::Opt<const PlayerCharacter&>, engine::Opt<const Vehicle&>>,
                  engine::Without<ColliderEntity>, engine::Without<PersonalStore>>;

// The skin of a character's root bone while it is seated on a vehicle.
using SeatedSkinQuery = engine::Query<engine::Data<const engine::SkinnedMesh&>, engine::Without<CharacterModel>>;

void character_model_add_collider_system(
    engine::Commands commands, CharacterColliderQuery characters, SeatedSkinQuery seated, MeshBoundsQuery bounds,
    engine::Read<engine::Assets<engine::SkinnedMeshInverseBindposes>> inverse_bindposes);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::character_model_add_collider_system)
