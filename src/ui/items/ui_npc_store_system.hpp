#pragma once

// The NPC store: "NPC Store" ("DLGSTORE.XML") shows the NPC's goods on up to four tabs of 48 cells,
// and "NPC Transaction" ("DLGDEAL.XML") beside it holds ten things to buy and ten to sell with their
// totals. A conversation opens it for an NPC (`NpcStoreEvent::Open`); the player fills the lists by
// double clicks (a stack asks for its quantity first), by dragging goods onto the buy list and
// inventory items onto the sell list, and confirms. The window checks the player's money against the
// net cost and sends one transaction; the server's inventory and money updates do the rest. Walking
// more than 600 units (in the ground plane) from the NPC, or a close button, closes it; the lists
// stay until the next opening. Update, `UiSystemSets::Ui`, in the game.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/position.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/resources/world_rates.hpp"
#include "src/ui/shell/drag_and_drop_id.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"

namespace vosk_client {

inline constexpr float npc_store_distance_limit = 600.0f;
inline constexpr std::size_t npc_store_list_size = 10;
inline constexpr std::size_t npc_store_tab_size = 48;

// One thing to buy: the good in slot `store_tab_slot` of the NPC's tab `store_tab_index` (0 … 3).
struct PendingBuyItem {
    std::size_t store_tab_index = 0;
    std::size_t store_tab_slot = 0;
    std::size_t quantity = 0;
    friend bool operator==(const PendingBuyItem&, const PendingBuyItem&) = default;
};

// One thing to sell: whatever an inventory slot holds, up to `quantity` of it.
struct PendingSellItem {
    vosk_game_common::ItemSlot item_slot;
    std::size_t quantity = 0;
    friend bool operator==(const PendingSellItem&, const PendingSellItem&) = default;
};

struct UiStateNpcStore {
    DialogWindow store_window = npc_store_window();
    DialogWindow deal_window = npc_deal_window();
    std::optional<std::pair<engine::Entity, ClientEntityId>> owner; // none: closed
    std::array<std::optional<PendingBuyItem>, npc_store_list_size> buy_list{};
    std::array<std::optional<std::pair<vosk_data::NpcStoreTabId, std::string>>, 4> store_tabs{};
    std::array<std::optional<PendingSellItem>, npc_store_list_size> sell_list{};
    std::int32_t current_tab = 31; // tabbed pane 30: 31 … 34

    // Everything but the windows back to the defaults.
    void reset();

    [[nodiscard]] static DialogWindow npc_store_window();
    [[nodiscard]] static DialogWindow npc_deal_window();
};

using NpcStorePlayerWorldQuery = engine::Query<
    engine::Data<const vosk_game_common::AbilityValues&, const vosk_game_common::Inventory&, const Position&>,
    engine::With<PlayerCharacter>>;
using NpcStoreNpcWorldQuery = engine::Query<engine::Data<const vosk_game_common::Npc&, const Position&>>;

// The tab (0 … 3) whose goods the store shows; any unknown tab id shows the first.
[[nodiscard]] std::size_t npc_store_tab_index(std::int32_t current_tab) noexcept;
// Top-left of store cell 0 … 47, and of buy or sell list cell 0 … 9, from the content origin.
[[nodiscard]] engine::Vec2 npc_store_cell_position(std::size_t cell) noexcept;
[[nodiscard]] engine::Vec2 npc_store_buy_cell_position(std::size_t index) noexcept;
[[nodiscard]] engine::Vec2 npc_store_sell_cell_position(std::size_t index) noexcept;
// Whether the player stands too far from the NPC; heights do not count.
[[nodiscard]] bool npc_store_too_far(const engine::Vec3& player, const engine::Vec3& npc) noexcept;

// The good a store slot shows: a stack of 999 or a new equipment item of the base item's own
// reference; none without a base item (or for its item number 0).
[[nodiscard]] std::optional<vosk_game_common::Item> npc_store_display_item(const vosk_data::ItemDatabase& items,
                                                                           const vosk_data::ItemReference& good);

// A buy cell takes goods of the store; a sell cell takes inventory page items.
[[nodiscard]] bool buy_slot_drag_accepts(const DragAndDropId& id) noexcept;
[[nodiscard]] bool sell_slot_drag_accepts(const DragAndDropId& id) noexcept;

void ui_npc_store_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateNpcStore> state,
                         engine::Write<UiStateDragAndDrop> drag, engine::EventOut<UiSoundEvent> sounds,
                         engine::EventIn<NpcStoreEvent> store_events, NpcStorePlayerWorldQuery players,
                         PlayerTooltipQuery tooltip_players, NpcStoreNpcWorldQuery npcs,
                         engine::MaybeRead<ClientEntityList> client_entities,
                         engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                         engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                         engine::MaybeRead<WorldRates> world_rates,
                         engine::EventOut<NumberInputDialogEvent> number_input,
                         engine::EventOut<MessageBoxEvent> message_boxes);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_npc_store_system)
