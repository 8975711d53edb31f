#pragma once

// One looping sound per vehicle part while a character drives: the parts' standing sounds while the
// driver stands, their moving sounds while it moves. The sound entities live with the parts' models;
// starting and stopping only swaps their sounds.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/systems/sounds/sound_spawn.hpp"

namespace vosk_client {

using VehicleSoundDriverQuery =
    engine::Query<engine::Data<const Command&, const Vehicle&, engine::Opt<const PlayerCharacter&>>,
                  engine::Or<engine::Changed<Command>, engine::Changed<Vehicle>>>;
using VehicleSoundQuery =
    engine::Query<engine::Data<const engine::GlobalTransform&, VehicleModel&, engine::Opt<VehicleSound&>>>;

void vehicle_sound_system(engine::Commands commands, EntitySoundResources resources, VehicleSoundDriverQuery drivers,
                          VehicleSoundQuery vehicles);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::vehicle_sound_system)
