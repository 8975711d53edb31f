#pragma once

// Carts and castle gears. When a character's move mode turns to driving, `vehicle_model_system`
// builds the vehicle from its equipped vehicle parts, seats the character's skeleton on the
// vehicle's seat bone, hands the character the vehicle's skin (so that the motions the command
// system plays on the character move the vehicle, while the skeleton keeps its own animation on
// its root bone) and hides the weapons and the back item. Leaving driving undoes all of it.
// A character without a skeleton, or without a vehicle body part the item data knows, stays on
// foot.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/components.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/systems/models/model_spawn_params.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

using VehicleDriverQuery =
    engine::Query<engine::Data<engine::Entity, const vosk_game_common::Equipment&, const vosk_game_common::MoveMode&,
                               const engine::SkinnedMesh&, engine::Opt<const Vehicle&>>,
                  engine::Changed<vosk_game_common::MoveMode>>;

void vehicle_model_system(engine::Commands commands, VehicleDriverQuery drivers,
                          engine::Query<engine::Data<const VehicleModel&>> vehicle_models, ModelSpawnParams models);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::vehicle_model_system)
