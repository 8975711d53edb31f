#pragma once

// Lands hits: releases the defender's pending damage from the attacker (with the hit's skill),
// shows the damage number or a miss, applies a death, and requests the hit effects.

#include "engine/app/events.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/model_support.hpp"
#include "src/components/pending_combat.hpp"
#include "src/events/hit_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/combat/damage_digits_spawner.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

inline constexpr float default_model_height = 1.8f;

// The defender as hits see it. Mana is not required: monsters and NPCs have none, and a defender
// without it would never be hit.
using HitDefenderQuery =
    engine::Query<engine::Data<vosk_game_common::HealthPoints&, engine::Opt<const ModelHeight&>, const ClientEntity&,
                               PendingDamageList&, const engine::GlobalTransform&>,
                  engine::With<vosk_game_common::MoveSpeed>, engine::With<vosk_game_common::AbilityValues>,
                  engine::With<vosk_game_common::StatusEffects>, engine::With<PendingSkillEffectList>>;

// What a hit released from the pending list.
struct ReleasedDamage {
    std::uint64_t amount = 0;
    bool any = false;
    bool is_critical = false;
    bool is_killed = false;
};

// Removes the entries the hit claims: those naming its attacker and its skill (an entry without a
// skill answers only a hit without one).
[[nodiscard]] ReleasedDamage release_pending_damage(PendingDamageList& list, const HitEvent& hit);

void hit_event_system(engine::Commands commands, engine::EventIn<HitEvent> hits,
                      engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data,
                      engine::MaybeRead<DamageDigitsSpawner> digits, engine::Write<ClientEntityList> entity_list,
                      HitDefenderQuery defenders);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::hit_event_system)
