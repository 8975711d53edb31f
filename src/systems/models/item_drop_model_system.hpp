#pragma once

// Items and money lying on the ground. `item_drop_model_system` builds the field model of what an
// item drop holds and starts its one-shot drop animation; a drop that comes to hold something else
// gets a new model (the old one and its collider go). `item_drop_model_add_collider_system` gives a
// finished drop model its collider (no model height: drop names sit at a fixed height).

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "src/components/collider.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/item_drop_model.hpp"
#include "src/systems/models/model_collider.hpp"
#include "src/systems/models/model_spawn_params.hpp"

namespace vosk_client {

using ItemDropModelQuery = engine::Query<engine::Data<engine::Entity, const ItemDrop&, engine::Opt<ItemDropModel&>>,
                                         engine::Changed<ItemDrop>>;

void item_drop_model_system(engine::Commands commands, ItemDropModelQuery drops, ModelSpawnParams models);

void item_drop_model_add_collider_system(
    engine::Commands commands,
    engine::Query<engine::Data<engine::Entity, const ItemDropModel&>, engine::Without<ColliderEntity>> drops,
    MeshBoundsQuery bounds);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::item_drop_model_system)
ENGINE_EXTERN_SYSTEM(vosk_client::item_drop_model_add_collider_system)
