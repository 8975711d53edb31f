#pragma once

// The running health and mana potions and the once-per-second damage of poison and of a summon's
// decreasing life time. A tick happens when the accumulated frame time exceeds one second; one
// second is then taken off, so at most one tick happens per frame.

#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/combat/ability_values_system.hpp"

namespace vosk_client {

using vosk_game_common::StatusEffectsRegen;

using StatusEffectQuery = engine::Query<engine::Data<const AbilityValues&, HealthPoints&, engine::Opt<ManaPoints&>,
                                                     const StatusEffects&, StatusEffectsRegen&>>;

void status_effect_system(engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                          StatusEffectQuery entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::status_effect_system)
