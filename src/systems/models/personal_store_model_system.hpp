#pragma once

// The stall under a character that keeps a personal store open. `personal_store_model_system`
// builds the stall of the store's skin, replaces it when the skin changes, and takes it away once
// the store has closed (the owner's own collider is then built again, and a character that opened
// its store before coming into view gets its model). `personal_store_model_add_collider_system`
// gives a finished stall its collider and the owner its model height.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/personal_store.hpp"
#include "src/systems/models/model_collider.hpp"
#include "src/systems/models/model_spawn_params.hpp"

namespace vosk_client {

using PersonalStoreModelQuery =
    engine::Query<engine::Data<engine::Entity, const PersonalStore&, engine::Opt<PersonalStoreModel&>>,
                  engine::Changed<PersonalStore>>;
using ClosedPersonalStoreQuery =
    engine::Query<engine::Data<engine::Entity, const PersonalStoreModel&>, engine::Without<PersonalStore>>;

void personal_store_model_system(engine::Commands commands, PersonalStoreModelQuery stores,
                                 ClosedPersonalStoreQuery closed, ModelSpawnParams models);

void personal_store_model_add_collider_system(
    engine::Commands commands,
    engine::Query<engine::Data<engine::Entity, const PersonalStoreModel&, engine::Opt<const PlayerCharacter&>>,
                  engine::Without<ColliderEntity>>
        stores,
    MeshBoundsQuery bounds);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::personal_store_model_system)
ENGINE_EXTERN_SYSTEM(vosk_client::personal_store_model_add_collider_system)
