#pragma once

// The quest list ("DLGQUEST.XML", window "Quest List"), open while `quest_list_open` is set: the
// player's active quests in a scrolling list; the selected one's name, description, quest items
// (cells that cannot be dragged or dropped on) and, with a time limit, the time left. Button 113
// folds the list away and moves the detail pane up, 114 brings both back; button 10 closes. It
// only shows the quest state and sends nothing. Update, `UiSystemSets::Ui`, in the game.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/resources/world_time.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_client {

inline constexpr float quest_pane_collapsed_y = 56.0f;
inline constexpr float quest_pane_expanded_y = 171.0f;

struct UiStateQuestList {
    std::int32_t scroll_index = 0;
    std::int32_t selected_index = 0;
    bool list_collapsed = false;
    DialogWindow window = quest_list_window();

    [[nodiscard]] static DialogWindow quest_list_window();
};

// The n-th filled slot of the active quests (counted from 0), or null.
[[nodiscard]] const vosk_game_common::ActiveQuest* nth_active_quest(const vosk_game_common::QuestState& quests,
                                                                    std::int64_t n) noexcept;

// The time line of a quest that expires at `expire_time`: the expired text when the clock has
// reached it, else the time left as "hh:mm:ss" (hours not capped, never below zero).
[[nodiscard]] std::string quest_time_left(vosk_data::WorldTicks expire_time, const WorldTime& now,
                                          std::string_view expired_text);

// One quest item cell at (x, y) from the content origin; nothing can be dragged to or from it.
void ui_add_quest_item_slot(engine::GuiContext& gui, float x, float y, const PlayerTooltipRow* tooltip_player,
                            const vosk_game_common::Item* item, const GameData& game_data, const UiResources& ui);

using QuestListPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::QuestState&>, engine::With<PlayerCharacter>>;

void ui_quest_list_system(engine::Persistent<UiStateQuestList> state, engine::Write<engine::GuiContext> gui,
                          engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                          QuestListPlayerQuery players, PlayerTooltipQuery tooltip_players,
                          engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                          engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<WorldTime> world_time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_quest_list_system)
