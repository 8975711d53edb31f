#pragma once

// Shows one visual per active status effect: when an entity's status effects change, visuals of
// ended effects are removed, a status effect replaced by another of its type swaps its visual in
// the same frame, and a new one gets an effect entity under the holder (so it follows it) that
// stays until the status effect ends.

#include "engine/app/events.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/visible_status_effects.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

using StatusEffectHolderQuery =
    engine::Query<engine::Data<engine::Entity, const vosk_game_common::StatusEffects&, VisibleStatusEffects&>,
                  engine::Changed<vosk_game_common::StatusEffects>>;

void visible_status_effects_system(engine::Commands commands, StatusEffectHolderQuery holders,
                                   engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::visible_status_effects_system)
