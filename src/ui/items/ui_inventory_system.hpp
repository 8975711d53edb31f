#pragma once

// The inventory window ("DLGITEM.XML"), open while `inventory_open` is set: the worn items and
// ammunition on the items tab, the vehicle parts on the vehicle tab, one page of 30 cells and the
// money. Double clicks, the cells' context menus and drops become player commands; the window
// changes no game state itself. Only the order in which a page's cells are shown is its own: kept
// per character in the settings, rearranged by dropping a cell on another of its page, and written
// to the settings file when the window closes. Update, `UiSystemSets::Ui`, in the game.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/cooldowns.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/ui/shell/drag_and_drop_id.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"

namespace vosk_client {

inline constexpr std::int32_t inventory_items_tab = 31;
inline constexpr std::int32_t inventory_vehicle_tab = 21;

struct UiStateInventory {
    DialogWindow window = inventory_window();
    std::int32_t main_tab = inventory_items_tab; // tabbed pane 20
    std::int32_t vehicle_tab = 101;              // tabbed pane 100
    std::int32_t page_tab = 51;                  // tabbed pane 50: 51, 61, 71
    bool minimised = false;                      // the worn items are folded away
    bool slots_changed = false;                  // a page order changed since the last save
    Config unsaved_config;                       // the page orders of a run without settings

    [[nodiscard]] static DialogWindow inventory_window();
};

using InventoryPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::Equipment&,
                               const vosk_game_common::Inventory&, engine::Opt<const Cooldowns&>>,
                  engine::With<PlayerCharacter>>;

// The page the grid shows for the tabs.
[[nodiscard]] vosk_game_common::InventoryPageType inventory_shown_page(std::int32_t main_tab,
                                                                       std::int32_t page_tab) noexcept;
// Top-left of grid position 0 … 29, from the content origin.
[[nodiscard]] engine::Vec2 inventory_grid_position(std::size_t position, bool minimised) noexcept;

// Whether a page order shows every slot of the page once: a permutation of (page, 0) … (page, 29).
[[nodiscard]] bool is_valid_inventory_layout(const InventoryPageSlots& layout,
                                             vosk_game_common::InventoryPageType page) noexcept;
// The character's order of the page, made the default first when it is missing or is not a valid
// order (a hand-edited file); a replaced order is reported in the log.
InventoryPageSlots& checked_inventory_layout(Config& config, const std::string& character_name,
                                             vosk_game_common::InventoryPageType page);
// Exchanges the entries showing slots `target` and `source` of the page; false (nothing changed)
// when either is missing.
bool move_in_inventory_layout(InventoryPageSlots& layout, vosk_game_common::InventoryPageType page, std::size_t target,
                              std::size_t source);

struct InventoryMenuEntry {
    std::string_view label;
    PlayerCommandEvent command;
};
// The context menu of a cell that holds an item, top to bottom.
[[nodiscard]] std::vector<InventoryMenuEntry> inventory_menu_entries(const vosk_game_common::ItemSlot& cell,
                                                                     bool bank_open);
// What a double click on the cell asks for (also on an empty cell).
[[nodiscard]] PlayerCommandEvent inventory_double_click_command(const vosk_game_common::ItemSlot& cell);

// What an id dropped on the cell asks for: a command, a move in the page order (from that slot of
// the cell's page), or nothing.
struct InventoryDrop {
    std::optional<PlayerCommandEvent> command;
    std::optional<std::size_t> move_from;
};
[[nodiscard]] InventoryDrop inventory_drop(const vosk_game_common::ItemSlot& cell, const DragAndDropId& dropped);

// Puts one cell's commands in the order they are sent, keeping the first of each kind.
void order_inventory_commands(std::vector<PlayerCommandEvent>& commands);

void ui_inventory_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateInventory> state,
                         engine::Write<UiStateDragAndDrop> drag, engine::Write<UiStateWindows> windows,
                         engine::EventOut<UiSoundEvent> sounds, InventoryPlayerQuery players,
                         PlayerTooltipQuery tooltip_players, engine::Read<engine::Assets<Dialog>> dialogs,
                         engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                         engine::MaybeWrite<Config> config, engine::MaybeRead<ConfigSaver> config_saver,
                         engine::EventOut<PlayerCommandEvent> commands,
                         engine::EventOut<NumberInputDialogEvent> number_input);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_inventory_system)
