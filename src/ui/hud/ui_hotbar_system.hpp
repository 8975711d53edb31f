#pragma once

// The hotbar ("DLGQUICKBAR.XML"), shown whenever its layout and the player exist: one of four pages
// of eight cells, laid out in a row or a column, with buttons that flip the pages and the layout.
// A cell shows the item or skill its entry names (other kinds show empty) and takes any dragged
// item, skill or hotbar entry; a double click or the cell's hotkey uses it. The entries are the
// server's: a drop becomes `SetHotbar` commands, and an exchange between two cells clears both at
// once so that neither shows a stale entry until the two commands are handled. Update,
// `UiSystemSets::Ui`, in the game.

#include <cstddef>
#include <optional>
#include <vector>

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
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "src/ui/shell/drag_and_drop_id.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {

struct UiStateHotBar {
    DialogWindow window = hotbar_window();
    std::size_t current_page = 0; // 0 … 3
    bool vertical = false;

    [[nodiscard]] static DialogWindow hotbar_window();
};

using HotbarPlayerQuery = engine::Query<
    engine::Data<vosk_game_common::Hotbar&, engine::Opt<const Cooldowns&>, const vosk_game_common::Equipment&,
                 const vosk_game_common::Inventory&, const vosk_game_common::SkillList&>,
    engine::With<PlayerCharacter>>;

// Top-left of cell 0 … 7 from the content origin.
[[nodiscard]] engine::Vec2 hotbar_slot_position(std::size_t index, bool vertical) noexcept;

// The commands an id dropped on cell (page, index) asks for. An exchange with another cell takes
// both entries out of `hotbar` and sends the other cell this cell's old entry first.
[[nodiscard]] std::vector<PlayerCommandEvent> hotbar_drop(vosk_game_common::Hotbar& hotbar, std::size_t page,
                                                          std::size_t index, const DragAndDropId& dropped);

void ui_hotbar_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateHotBar> state,
                      engine::Write<UiStateDragAndDrop> drag, engine::EventOut<UiSoundEvent> sounds,
                      HotbarPlayerQuery players, PlayerTooltipQuery tooltip_players,
                      engine::EventOut<PlayerCommandEvent> commands, engine::MaybeRead<GameData> game_data,
                      engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                      engine::MaybeRead<Config> config);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_hotbar_system)
