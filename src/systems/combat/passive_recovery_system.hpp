#pragma once

// Health and mana come back every four seconds of accumulated frame time, more when seated; the
// dead recover nothing. At most one recovery per frame.

#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/position.hpp"
#include "src/systems/combat/ability_values_system.hpp"

namespace vosk_client {

using PassiveRecoveryQuery = engine::Query<engine::Data<PassiveRecoveryTime&, const AbilityValues&, const Command&,
                                                        engine::Opt<const Dead&>, HealthPoints&, ManaPoints&>>;

void passive_recovery_system(engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                             PassiveRecoveryQuery entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::passive_recovery_system)
