#pragma once

// The player character as the item and skill tooltips judge requirements against it. Windows pass
// the row when there is exactly one player character, otherwise none; without a row every
// requirement is judged as the tooltips describe for "no player".

#include <cstdint>
#include <optional>

#include "engine/ecs/query.hpp"
#include "src/components/client_entity.hpp"
#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/job_class_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client {

using PlayerTooltipQuery = engine::Query<
    engine::Data<
        const vosk_game_common::AbilityValues&, const vosk_game_common::CharacterInfo&,
        const vosk_game_common::Equipment&, const vosk_game_common::ExperiencePoints&,
        const vosk_game_common::HealthPoints&, const vosk_game_common::Inventory&, const vosk_game_common::Level&,
        const vosk_game_common::ManaPoints&, const vosk_game_common::MoveSpeed&, const vosk_game_common::SkillList&,
        const vosk_game_common::SkillPoints&, const vosk_game_common::Stamina&, const vosk_game_common::StatPoints&,
        const vosk_game_common::Team&, const vosk_game_common::UnionMembership&>,
    engine::With<PlayerCharacter>>;

// One row of the query, borrowed for the frame.
struct PlayerTooltipRow {
    const vosk_game_common::AbilityValues& ability_values;
    const vosk_game_common::CharacterInfo& character_info;
    const vosk_game_common::Equipment& equipment;
    const vosk_game_common::ExperiencePoints& experience_points;
    const vosk_game_common::HealthPoints& health_points;
    const vosk_game_common::Inventory& inventory;
    const vosk_game_common::Level& level;
    const vosk_game_common::ManaPoints& mana_points;
    const vosk_game_common::MoveSpeed& move_speed;
    const vosk_game_common::SkillList& skill_list;
    const vosk_game_common::SkillPoints& skill_points;
    const vosk_game_common::Stamina& stamina;
    const vosk_game_common::StatPoints& stat_points;
    const vosk_game_common::Team& team;
    const vosk_game_common::UnionMembership& union_membership;

    // The player's current value of an ability; none for a type the player has no value of.
    [[nodiscard]] std::optional<std::int32_t> ability_value(vosk_data::AbilityType type) const;
};

// The row of the one player character; none when there is none or more than one.
[[nodiscard]] std::optional<PlayerTooltipRow> player_tooltip_row(PlayerTooltipQuery& query);

// Whether a row meets an ability requirement: only a given player whose value exists and is at
// least `required`.
[[nodiscard]] bool meets_ability(const PlayerTooltipRow* player, vosk_data::AbilityType type, std::int64_t required);

// Whether a job class requirement is met: always without a player, else when the player's job is one
// of the class's jobs.
[[nodiscard]] bool meets_job_class(const PlayerTooltipRow* player, const vosk_data::JobClassData& job_class);

} // namespace vosk_client
