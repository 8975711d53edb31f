#pragma once

// A small game world for tooltip tests: one item of every kind, a few skills, job classes, status
// effects, an NPC and short words for every client text and name, so that expected tooltip lines
// read like the rules that make them. Built once per test; immutable afterwards.

#include <memory>

#include "src/resources/game_data.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client::test {

// Item numbers: 1 of every kind; sub-weapon 2 is not a shield; gems 150 (a hidden option) and 301.
// Skills: 10 … 13 are levels 1 … 4 of one line; 20 is a level-1 fire bullet; 30 a passive; 40 a
// basic action followed by its "next level"; 50 a summon; 60 a self-bound buff; 70 a self and
// target; 80 a resurrection.
[[nodiscard]] GameData tooltip_game_data();

// The player's components, to lend as a tooltip row.
struct TooltipPlayer {
    vosk_game_common::AbilityValues ability_values;
    vosk_game_common::CharacterInfo character_info;
    vosk_game_common::Equipment equipment;
    vosk_game_common::ExperiencePoints experience_points;
    vosk_game_common::HealthPoints health_points;
    vosk_game_common::Inventory inventory;
    vosk_game_common::Level level;
    vosk_game_common::ManaPoints mana_points;
    vosk_game_common::MoveSpeed move_speed;
    vosk_game_common::SkillList skill_list;
    vosk_game_common::SkillPoints skill_points;
    vosk_game_common::Stamina stamina;
    vosk_game_common::StatPoints stat_points;
    vosk_game_common::Team team;
    vosk_game_common::UnionMembership union_membership;

    [[nodiscard]] PlayerTooltipRow row() const {
        return PlayerTooltipRow{ability_values, character_info, equipment,       experience_points,
                                health_points,  inventory,      level,           mana_points,
                                move_speed,     skill_list,     skill_points,    stamina,
                                stat_points,    team,           union_membership};
    }
};

} // namespace vosk_client::test
