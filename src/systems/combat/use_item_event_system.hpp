#pragma once

// Shows the effect of a consumable an entity used and starts its potion on the client, so that the
// health and mana bars move before the server's next update.

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

using UseItemUserQuery =
    engine::Query<engine::Data<vosk_game_common::StatusEffects&, vosk_game_common::StatusEffectsRegen&,
                               engine::Opt<const PlayerCharacter&>, const engine::GlobalTransform&>>;

void use_item_event_system(engine::EventIn<UseItemEvent> events, engine::EventOut<SpawnEffectEvent> effects,
                           engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                           UseItemUserQuery users);

// Whether a potion of `status_effect` may start on top of `active` (the effect of its type, if any).
[[nodiscard]] bool potion_may_apply(const vosk_data::StatusEffectData& status_effect,
                                    const std::optional<vosk_game_common::ActiveStatusEffect>& active) noexcept;

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::use_item_event_system)
