#pragma once

// The pop-ups of the item and skill cells: the hover tooltip beside the pointer and the context
// menu that a secondary click on a cell opens. Main thread, inside a GUI frame and the cell's area.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/game_data.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "src/ui/tooltips/skill_tooltip.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

// While the cell is hovered: the item's tooltip.
void show_item_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const GameData& game_data,
                            const PlayerTooltipRow* player, const vosk_game_common::Item& item);
// The same followed by one line of its own (a store's price).
void show_item_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const GameData& game_data,
                            const PlayerTooltipRow* player, const vosk_game_common::Item& item,
                            std::string_view last_line, engine::Color32 last_line_colour);
// While the cell is hovered: the skill's tooltip in the given detail.
void show_skill_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const GameData& game_data,
                             const PlayerTooltipRow* player, vosk_data::SkillId skill, SkillTooltipType detail);

// The cell's context menu, one button per label from top to bottom, opened by a secondary click on
// the cell, with 8 points of margin and 4 between the buttons. Returns the index of the button clicked this frame. With
// `close_on_choice` a click also closes the menu; without it the menu stays until the pointer clicks elsewhere.
std::optional<std::size_t> cell_context_menu(engine::GuiContext& gui, const engine::Response& cell,
                                             std::string_view menu_id, std::span<const std::string_view> labels,
                                             bool close_on_choice);

} // namespace vosk_client
