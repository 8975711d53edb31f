#pragma once

// The "Item List" window: the items of one kind, narrowed by a name filter, with their icons and
// tooltips. In the game a row asks the server to create the item (a chat command); in the model
// viewer it dresses every preview character. UiSystemSets::UiDebug, every state.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/state.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/core/app_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

struct UiStateDebugItemList {
    std::string name_filter;
    std::vector<std::uint16_t> item_numbers;
    vosk_data::ItemType item_type = vosk_data::ItemType::Face;
    std::uint64_t spawn_quantity = 1;
    bool spawn_as_item_drop = false;
    bool has_socket = false;
    std::uint64_t gem = 0;
    std::uint8_t grade = 0;
};

using DebugEquipmentQuery = engine::Query<engine::Data<vosk_game_common::Equipment&>>;

// The numbers of the kind's items that have a base record with a name the filter accepts, in
// ascending number.
[[nodiscard]] std::vector<std::uint16_t> debug_item_numbers(const vosk_data::ItemDatabase& items,
                                                            vosk_data::ItemType item_type, std::string_view filter);

// The chat command that asks the server for the item with the window's spawn settings.
[[nodiscard]] std::string debug_item_spawn_command(const UiStateDebugItemList& state, std::size_t item_number);

void ui_debug_item_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugItemList> state,
                               engine::Write<UiStateDebugWindows> windows, DebugEquipmentQuery equipments,
                               PlayerTooltipQuery tooltip_players, engine::Read<engine::Current<AppState>> app_state,
                               engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data,
                               engine::Read<UiResources> ui_resources);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_item_list_system)
