#pragma once

// The tooltip of an item cell: name, kind, combat values from durability and grade, life,
// socket and appraisal state, equip requirements (coloured by whether the player meets them) and
// the description. Words come from the string database and the client texts; an item the item
// database does not know gives one "Unknown Item" label.

#include <string_view>

#include "src/resources/game_data.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"
#include "vosk-data/src/ability_type.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

void ui_add_item_tooltip(TooltipUi& ui, const GameData& game_data, const PlayerTooltipRow* player,
                         const vosk_game_common::Item& item);

// Shared with the skill tooltip: the texts every tooltip reads, empty when the data lacks them.
[[nodiscard]] const vosk_data::ClientStrings& tooltip_client_strings(const GameData& game_data);
[[nodiscard]] std::string_view tooltip_ability_name(const GameData& game_data, vosk_data::AbilityType type);
// The job requirement label "[{label}: {class name}]" (nothing when the class does not exist):
// green without a player, else whether the player's job is one of the class's.
void add_job_class_requirement(TooltipUi& ui, const GameData& game_data, const PlayerTooltipRow* player,
                               std::string_view label, vosk_data::OptionalId<vosk_data::JobClassId> job_class);

} // namespace vosk_client
