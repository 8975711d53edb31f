#pragma once

// The tooltip of a skill cell at a requested level of detail: just the name and the costs, or
// everything the skill's type has (power, ranges, status effects, requirements coloured by whether
// the player meets them, the description), optionally followed by the next level of the skill.
// Words come from the string database and the client texts.

#include <cstdint>

#include "src/resources/game_data.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/skill_database.hpp"

namespace vosk_client {

enum class SkillTooltipType : std::uint8_t {
    Simple,                // name and use costs
    Detailed,              // everything for the skill's type
    DetailedWithNextLevel, // as Detailed, then the next level
    NextLevel,             // as Detailed without the name: the body of a next-level section
};

void ui_add_skill_tooltip(TooltipUi& ui, SkillTooltipType tooltip_type, const GameData& game_data,
                          const PlayerTooltipRow* player, vosk_data::SkillId skill_id);

// The next-level section: a separator and the next level's name, when the record after this one
// is the next level of the same skill. Returns that record.
const vosk_data::SkillData* add_skill_next_level(TooltipUi& ui, const GameData& game_data,
                                                 const vosk_data::SkillData& skill);

} // namespace vosk_client
