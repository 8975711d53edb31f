#pragma once

// The derived values of creatures and the caps and speed that follow from them, in three passes
// run one after another in one frame: characters, NPCs, then caps and speed. Each pass touches only
// the entities whose inputs changed since its own last run, so the cost of a quiet frame is the
// change scan. Without `GameData` the first two passes do nothing.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/game_common_reflect.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

using vosk_game_common::AbilityValues;
using vosk_game_common::BasicStats;
using vosk_game_common::CharacterInfo;
using vosk_game_common::Equipment;
using vosk_game_common::HealthPoints;
using vosk_game_common::Level;
using vosk_game_common::ManaPoints;
using vosk_game_common::MoveMode;
using vosk_game_common::MoveSpeed;
using vosk_game_common::Npc;
using vosk_game_common::SkillList;
using vosk_game_common::StatusEffects;

using CharacterAbilityQuery =
    engine::Query<engine::Data<const CharacterInfo&, const Level&, const Equipment&, const BasicStats&,
                               const SkillList&, const StatusEffects&, AbilityValues&>,
                  engine::Or<engine::Changed<CharacterInfo>, engine::Changed<Level>, engine::Changed<Equipment>,
                             engine::Changed<BasicStats>, engine::Changed<SkillList>, engine::Changed<StatusEffects>>>;
using NpcAbilityQuery = engine::Query<engine::Data<const Npc&, const StatusEffects&, AbilityValues&>,
                                      engine::Or<engine::Changed<Npc>, engine::Changed<StatusEffects>>>;
using AbilityCapsQuery =
    engine::Query<engine::Data<AbilityValues&, const MoveMode&, HealthPoints&, engine::Opt<ManaPoints&>, MoveSpeed&>,
                  engine::Or<engine::Changed<AbilityValues>, engine::Changed<MoveMode>>>;

// Pass 1: recomputes the values of characters whose inputs changed.
void ability_values_character_system(engine::MaybeRead<GameData> game_data, CharacterAbilityQuery characters);
// Pass 2: recomputes the values of NPCs; an NPC the rules do not know keeps its values.
void ability_values_npc_system(engine::MaybeRead<GameData> game_data, NpcAbilityQuery npcs);
// Pass 3: the driving flag, the health and mana caps and the move speed.
void ability_values_system(AbilityCapsQuery entities);

// The speed of `values` in `mode`, with the run bonus of the status effects.
[[nodiscard]] float move_speed_for(const AbilityValues& values, MoveMode mode) noexcept;

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ability_values_character_system)
ENGINE_EXTERN_SYSTEM(vosk_client::ability_values_npc_system)
ENGINE_EXTERN_SYSTEM(vosk_client::ability_values_system)
