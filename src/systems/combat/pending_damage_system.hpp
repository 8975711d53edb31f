#pragma once

// Releases pending damage that no hit claimed: entries older than five seconds, immediate ones,
// those without an attacker and those whose attacker is dead. Released damage shows no number.
// An entry whose attacker was despawned waits out the five seconds. A killed creature loses its
// server record; a killed character keeps it, so that the server's removal finds it.

#include "engine/app/time.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/pending_combat.hpp"
#include "src/resources/client_entity_list.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

inline constexpr float pending_damage_max_age = 5.0f;

using DamageTargetQuery = engine::Query<
    engine::Data<engine::Entity, vosk_game_common::HealthPoints&, const ClientEntity&, PendingDamageList&>>;

void pending_damage_system(engine::Commands commands, engine::Read<engine::Time> time,
                           engine::Write<ClientEntityList> entity_list, DamageTargetQuery targets,
                           engine::Query<engine::Data<engine::Entity>> living,
                           engine::Query<engine::Data<engine::Entity>, engine::With<Dead>> dead);

// `hp` less `amount`, never below 0.
[[nodiscard]] std::int32_t hp_after_damage(std::int32_t hp, std::uint64_t amount) noexcept;

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::pending_damage_system)
