#pragma once

// The skill list ("DLGSKILL.XML", window "Skills"), open while `skill_list_open` is set: the
// player's learned skills on three tabbed pages, one row per slot with the skill's cell (drag it to
// the hotbar, double-click to use it), its name and level, its use costs green when the player can
// pay them, and a plus button that asks the game server for the next level when the player may
// learn it. Button 12 (shown only to players with a job) toggles the skill tree, button 10 closes;
// the unspent skill points stand at the bottom. Nothing changes locally: the list follows the
// server's answer. Update, `UiSystemSets::Ui`, in the game.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/cooldowns.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "src/ui/tooltips/skill_tooltip.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {

// The list's rows begin here and step this far, from the content's top-left corner.
inline constexpr float skill_list_first_row = 65.0f;
inline constexpr float skill_list_row_step = 44.0f;
inline constexpr std::uint16_t skill_level_up_sound = 8;

struct UiStateSkillList {
    std::int32_t current_tab = 21;
    std::array<std::int32_t, 3> scroll_index{};
    DialogWindow window = skill_list_window();

    [[nodiscard]] static DialogWindow skill_list_window();
};

// The page a tab shows and the widget id its scroll position is bound to (none for a tab id the
// dialog does not have: page 0 from its first row).
struct SkillListPage {
    std::size_t page_type = 0;
    std::optional<std::int32_t> scroll_id;
};
[[nodiscard]] SkillListPage skill_list_page(std::int32_t current_tab) noexcept;

// The list's player, borrowed for one frame.
struct SkillListPlayer {
    const vosk_game_common::CharacterInfo& character_info;
    const vosk_game_common::SkillList& skill_list;
    const vosk_game_common::SkillPoints& skill_points;
    const Cooldowns& cooldowns;
};

// The record of the next level of `skill` and whether the player may learn it now; none when the
// record after it is not the next level of the same skill.
[[nodiscard]] std::optional<std::pair<const vosk_data::SkillData*, bool>>
find_next_skill_level(const vosk_data::SkillData& skill, const SkillListPlayer& player,
                      const PlayerTooltipRow* tooltip_player, const GameData& game_data);

// The use cost as the list shows it: mana reduced by the player's mana saving (with a player).
[[nodiscard]] std::int32_t skill_list_cost(vosk_data::AbilityType type, std::int32_t cost,
                                           const PlayerTooltipRow* tooltip_player);

// The skill tooltip of a cell by the pointer while `response` is hovered.
void show_skill_tooltip(engine::GuiContext& gui, const engine::Response& response, SkillTooltipType type,
                        const GameData& game_data, const PlayerTooltipRow* tooltip_player, vosk_data::SkillId skill_id);

// One skill cell at the screen point (x, y): draggable as `DragAndDropId::Skill`, used by a
// double click (also when empty), with the detailed tooltip (and the next level while the secondary
// button is held).
void ui_add_skill_list_slot(engine::GuiContext& gui, float x, float y, std::size_t page_type, std::size_t slot_index,
                            const SkillListPlayer& player, const PlayerTooltipRow* tooltip_player,
                            const GameData& game_data, const UiResources& ui, UiStateDragAndDrop& drag,
                            engine::EventOut<PlayerCommandEvent>& player_commands);

using SkillListPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::SkillList&,
                               const vosk_game_common::SkillPoints&, const Cooldowns&>,
                  engine::With<PlayerCharacter>>;

void ui_skill_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateSkillList> state,
                          engine::Write<UiStateDragAndDrop> drag, engine::Write<UiStateWindows> windows,
                          engine::EventOut<UiSoundEvent> sounds, engine::EventOut<PlayerCommandEvent> player_commands,
                          SkillListPlayerQuery players, PlayerTooltipQuery tooltip_players,
                          engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                          engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_skill_list_system)
