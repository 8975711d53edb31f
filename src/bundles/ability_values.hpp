#pragma once

// The one mapping from an `AbilityType` to the component field that holds it, for reading, setting
// and adding. All values are signed 32-bit; out-of-range values are clamped or truncated, never
// rejected. A type that an operation does not handle is refused with a warning.
//
// The query forms take the components a system already holds: a null pointer or an empty Tracked
// stands for a component the entity lacks. A type whose component is missing reads as nothing and
// writes nothing (a set or add then still answers true). Every write marks the written component
// changed, even when the stored value ends up equal. The exclusive forms fetch the components of one
// entity from the world themselves, for deferred commands; they must run where nothing else touches
// the world. Health and mana are capped by the current maximum only when `AbilityValues` is given.

#include <cstdint>
#include <optional>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/tick.hpp"
#include "engine/ecs/world.hpp"
#include "vosk-data/src/ability_type.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client {

template <class T>
using AbilityWrite = engine::Tracked<T>;

[[nodiscard]] std::optional<std::int32_t> ability_values_get_value(
    vosk_data::AbilityType ability_type, const vosk_game_common::AbilityValues& ability_values,
    const vosk_game_common::CharacterInfo* character_info, const vosk_game_common::ExperiencePoints* experience_points,
    const vosk_game_common::HealthPoints* health_points, const vosk_game_common::Inventory* inventory,
    const vosk_game_common::Level* level, const vosk_game_common::ManaPoints* mana_points,
    const vosk_game_common::MoveSpeed* move_speed, const vosk_game_common::SkillPoints* skill_points,
    const vosk_game_common::Stamina* stamina, const vosk_game_common::StatPoints* stat_points,
    const vosk_game_common::Team* team, const vosk_game_common::UnionMembership* union_membership);

// True when the type is settable.
bool ability_values_set_value(vosk_data::AbilityType ability_type, std::int32_t value,
                              const vosk_game_common::AbilityValues& ability_values,
                              AbilityWrite<vosk_game_common::BasicStats>& basic_stats,
                              AbilityWrite<vosk_game_common::CharacterInfo>& character_info,
                              AbilityWrite<vosk_game_common::HealthPoints>& health_points,
                              AbilityWrite<vosk_game_common::ManaPoints>& mana_points,
                              AbilityWrite<vosk_game_common::ExperiencePoints>& experience_points,
                              AbilityWrite<vosk_game_common::Level>& level, AbilityWrite<vosk_game_common::Team>& team,
                              AbilityWrite<vosk_game_common::UnionMembership>& union_membership);

// True when the type is addable.
bool ability_values_add_value(
    vosk_data::AbilityType ability_type, std::int32_t value, const vosk_game_common::AbilityValues& ability_values,
    AbilityWrite<vosk_game_common::BasicStats>& basic_stats,
    AbilityWrite<vosk_game_common::ExperiencePoints>& experience_points,
    AbilityWrite<vosk_game_common::HealthPoints>& health_points, AbilityWrite<vosk_game_common::Inventory>& inventory,
    AbilityWrite<vosk_game_common::Level>& level, AbilityWrite<vosk_game_common::ManaPoints>& mana_points,
    AbilityWrite<vosk_game_common::SkillPoints>& skill_points, AbilityWrite<vosk_game_common::Stamina>& stamina,
    AbilityWrite<vosk_game_common::StatPoints>& stat_points,
    AbilityWrite<vosk_game_common::UnionMembership>& union_membership);

// Exclusive world access; a stale entity changes nothing.
bool ability_values_set_value_exclusive(vosk_data::AbilityType ability_type, std::int32_t value, engine::World& world,
                                        engine::Entity entity);
bool ability_values_add_value_exclusive(vosk_data::AbilityType ability_type, std::int32_t value, engine::World& world,
                                        engine::Entity entity);

} // namespace vosk_client
