#pragma once

// A test app with the hit chain of the combat systems (pending skill effects, hits, pending
// damage) over small game data: skill 40 (hit effect file 15 at dummy bone 3, status effect 50 and
// a health gain when its first effect lands), effect row 5 (normal hit file 100, critical 101).

#include <cstdint>
#include <vector>

#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/pending_combat.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/combat/damage_digits_spawner.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

inline constexpr std::uint16_t hit_skill = 40;
// Takes health and mana: its first add-ability lowers health by 500, its second mana by 50.
inline constexpr std::uint16_t drain_skill = 41;
inline constexpr std::uint16_t hit_skill_status_effect = 50;
inline constexpr std::uint16_t hit_effect_row = 5;
inline constexpr std::uint16_t normal_hit_file = 100;
inline constexpr std::uint16_t critical_hit_file = 101;

struct CombatApp : engine::TestApp {
    CombatApp();

    // A creature the hit systems accept, recorded under `server_id`.
    engine::Entity defender(std::size_t server_id, std::int32_t hp, ClientEntityType kind = ClientEntityType::Monster,
                            std::vector<PendingDamage> pending = {});
    engine::Entity attacker() { return world().spawn(engine::GlobalTransform{}); }

    // The amounts of the damage numbers spawned so far, smallest first.
    std::vector<std::uint32_t> digits();
    std::int32_t hp(engine::Entity e) { return world().get<vosk_game_common::HealthPoints>(e)->hp; }
    std::size_t pending(engine::Entity e) { return world().get<PendingDamageList>(e)->entries.size(); }
    ClientEntityList& entity_list() { return *world().resource_mut<ClientEntityList>(); }
};

[[nodiscard]] PendingDamage damage_from(std::optional<engine::Entity> attacker, std::uint32_t amount,
                                        std::optional<std::uint16_t> skill = std::nullopt, bool killed = false);

} // namespace vosk_client
