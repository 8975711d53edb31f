/*
 * Runs an NPC's shop as two windows that open and close together, one with the goods and one with
 * the lists to buy and sell. Events are applied first and set the owner, without which nothing is
 * drawn. Double clicks and drags then fill the two lists in the persistent state, and the deal
 * window prices them afresh each frame. A quantity asked for in a dialog comes back later as an
 * event and joins the same path. The transaction button turns both lists into one server message
 * and empties them.
 */
#include "src/ui/items/ui_npc_store_system.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/items/item_cell_popups.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/widgets/draw_text.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_items.hpp"

namespace vosk_client {

namespace {

namespace gc = vosk_game_common;

// Widget ids of the two dialog layouts. The tabs are numbered upwards from store_first_tab, so tab
// index 2 is widget 33.
constexpr std::int32_t store_close_button = 20;
constexpr std::int32_t store_tabs = 30;
constexpr std::int32_t store_first_tab = 31;
constexpr std::int32_t deal_close_button = 10;
constexpr std::int32_t transaction_button = 11;
// Places of the two sums in the deal window, from its content origin.
constexpr engine::Vec2 sell_total_at{39.0f, 139.0f};
constexpr engine::Vec2 buy_total_at{39.0f, 272.0f};
constexpr engine::Color32 price_colour{255, 255, 0, 255};
// Serves both as the quantity a stackable good is displayed with and as the upper limit of the
// quantity dialog.
constexpr std::uint32_t store_stack_quantity = 999;
// The most a sell request's quantity field carries: a larger stack offers that many, since a larger
// number could not be sent and the whole transaction would be lost.
constexpr std::size_t max_sell_quantity =
    std::numeric_limits<decltype(vosk_network_zarn::PacketClientNpcStoreSellItem::quantity)>::max();
constexpr std::string_view not_enough_money = "You do not have enough Dada for this transaction.";

// Null when the index is past the NPC's tabs, the NPC leaves that tab out, or there is no NPC
// database. The tests run in this order because each later one needs the earlier ones to hold.
const vosk_data::NpcStoreTabData* store_tab(const GameData& game_data, const vosk_data::NpcData& npc,
                                            std::size_t tab_index) {
    if (tab_index >= npc.store_tabs.size() || !npc.store_tabs[tab_index] || !game_data.npc_database) {
        return nullptr;
    }
    return game_data.npc_database->get_store_tab(*npc.store_tabs[tab_index]);
}

std::optional<vosk_data::ItemReference> store_good(const vosk_data::NpcStoreTabData* tab, std::size_t slot) {
    // The lookup takes a 16-bit slot. Without this test slot 65536 would be cut to 0 and name a
    // different good.
    if (tab == nullptr || slot > 0xFFFF) {
        return std::nullopt;
    }
    return tab->find_item(static_cast<std::uint16_t>(slot));
}

// What the window needs of the frame, borrowed for it.
struct StoreFrame {
    // The cells change the lists through this reference, so an edit is in the persistent state at
    // once.
    UiStateNpcStore& state;
    const vosk_data::NpcData& npc;
    const gc::AbilityValues* player_values; // null without a player
    const gc::Inventory* player_inventory;  // null without a player
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    // Null when the world's rates are not available; the price functions then use fixed values
    // instead.
    const WorldRates* world_rates;
    UiStateDragAndDrop& drag;
    engine::EventOut<NumberInputDialogEvent>& number_input;

    [[nodiscard]] const gc::AbilityValues* ability_values() const { return player_values; }
    [[nodiscard]] const gc::Inventory* inventory() const { return player_inventory; }

    // The unit price of a good; 0 when the formula has none.
    [[nodiscard]] std::int64_t buy_price(const vosk_data::ItemReference& good) const {
        // The formula needs both the calculator and the item database; without either the price
        // shows as 0.
        if (!game_data.ability_value_calculator || !game_data.item_database) {
            return 0;
        }
        // Without a player the buy rate counts as 0, and without world rates both price rates
        // count as 100.
        const gc::AbilityValues* values = ability_values();
        return game_data.ability_value_calculator
            ->calculate_npc_store_item_buy_price(
                *game_data.item_database, good, values ? values->npc_store_buy_rate : 0,
                world_rates ? world_rates->item_price_rate : 100, world_rates ? world_rates->town_price_rate : 100)
            .value_or(0);
    }
    // The unit sell value of an item; 0 when the formula has none.
    [[nodiscard]] std::int64_t sell_price(const gc::Item& item) const {
        if (!game_data.ability_value_calculator || !game_data.item_database) {
            return 0;
        }
        // The fallbacks differ from those of buy_price: each missing rate counts as 0 here.
        const gc::AbilityValues* values = ability_values();
        return game_data.ability_value_calculator
            ->calculate_npc_store_item_sell_price(
                *game_data.item_database, item, values ? values->npc_store_sell_rate : 0,
                world_rates ? world_rates->world_price_rate : 0, world_rates ? world_rates->item_price_rate : 0,
                world_rates ? world_rates->town_price_rate : 0)
            .value_or(0);
    }
    [[nodiscard]] std::optional<gc::Item> display_item(const vosk_data::ItemReference& good) const {
        return game_data.item_database ? npc_store_display_item(*game_data.item_database, good) : std::nullopt;
    }
};

// Places and draws a cell for all three kinds of list. The cursor has to be set directly before
// the slot is added, since the slot is drawn at the cursor.
engine::Response add_slot(engine::GuiContext& gui, DragAndDropSlot& slot, engine::Vec2 position) {
    const engine::Vec2 at = engine::area_origin(gui) + position;
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    return slot.add(gui);
}

// Takes the first free cell, so a gap left by a removed entry is filled before the end of the
// list. When the list is full the item is dropped without notice.
void add_to_buy_list(UiStateNpcStore& state, const PendingBuyItem& item) {
    const auto empty = std::ranges::find_if(state.buy_list, [](const auto& entry) { return !entry; });
    if (empty != state.buy_list.end()) {
        *empty = item;
    }
}

void ui_add_store_item_slot(engine::GuiContext& gui, engine::Vec2 position, const vosk_data::NpcStoreTabData* tab,
                            std::size_t tab_index, std::size_t slot_number, StoreFrame& f) {
    // A slot without a good is still drawn as an empty cell; the function leaves after drawing it,
    // before any gesture is looked at.
    const std::optional<vosk_data::ItemReference> good = store_good(tab, slot_number);
    const std::optional<gc::Item> item = good ? f.display_item(*good) : std::nullopt;
    const std::int64_t price = good ? f.buy_price(*good) : 0;
    std::optional<DragAndDropId> dropped;
    DragAndDropSlot slot = DragAndDropSlot::with_item(
        DragAndDropId{DragAndDropId::NpcStore{tab_index, slot_number}}, item ? &*item : nullptr, nullptr, f.game_data,
        f.ui, [](const DragAndDropId&) { return false; }, f.drag, dropped, item_cell_size);
    // The item was made up for display and belongs to nobody, so the overlay and broken mark that
    // with_item may have derived from it are taken off.
    slot.overlay.reset();
    slot.broken = false;
    const engine::Response response = add_slot(gui, slot, position);
    if (!item) {
        return;
    }
    if (response.double_clicked) {
        // Stackable goods need a quantity first, so they go through the number dialog; other goods
        // are added at once.
        if (std::holds_alternative<gc::StackableItem>(item->value)) {
            // The closure runs in a later frame and therefore copies the tab, the slot and the
            // NPC's entity. Reading the owner is possible because the system draws no cells
            // without one.
            f.number_input.send(NumberInputDialogEvent{
                .max_value = store_stack_quantity,
                .ok_action =
                    [tab_index, slot_number, store = f.state.owner->first](engine::CommandBuffer& buffer,
                                                                           std::uint64_t quantity) {
                        // The list is out of reach from here, so the answer is posted as an event
                        // that apply_store_event handles in a later run.
                        buffer.push([=](engine::World& world) {
                            if (auto* events = world.resource_mut<engine::Events<NpcStoreEvent>>()) {
                                events->send(NpcStoreEvent{NpcStoreEvent::AddToBuyList{
                                    tab_index, slot_number, static_cast<std::size_t>(quantity), store}});
                            }
                        });
                    },
                .modal = false});
        } else {
            add_to_buy_list(f.state, PendingBuyItem{tab_index, slot_number, 1});
        }
    }
    // The price of one piece, whatever quantity the display item carries.
    show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *item, fmt::format("Buy Price: {}", price),
                           price_colour);
}

std::int64_t ui_add_buy_item_slot(engine::GuiContext& gui, engine::Vec2 position, std::size_t index, StoreFrame& f) {
    // A reference into the state: the resets and assignments below edit the list itself.
    std::optional<PendingBuyItem>& entry = f.state.buy_list[index];
    std::optional<gc::Item> item;
    std::int64_t value = 0;
    // The store has four tabs, 0 to 3. An entry beyond them shows as an empty cell with value 0.
    if (entry && entry->store_tab_index <= 3) {
        if (const auto good =
                store_good(store_tab(f.game_data, f.npc, entry->store_tab_index), entry->store_tab_slot)) {
            // The good is looked up again each frame, so the list holds positions in the store and
            // no copies of items or prices.
            item = f.display_item(*good);
            if (item) {
                // The entry's quantity replaces the display quantity of 999. At a unit price of
                // 50, an entry of 20 is worth 1000; goods that do not stack count once.
                std::int64_t multiplier = 1;
                if (auto* stack = std::get_if<gc::StackableItem>(&item->value)) {
                    // The stack's quantity has 32 bits, so a larger number is capped before the
                    // cast instead of wrapping around.
                    stack->quantity = static_cast<std::uint32_t>(std::min<std::size_t>(entry->quantity, 0xFFFFFFFF));
                    multiplier = static_cast<std::int64_t>(stack->quantity);
                }
                value = f.buy_price(*good) * multiplier;
            }
        }
    }
    std::optional<DragAndDropId> dropped;
    DragAndDropSlot slot =
        DragAndDropSlot::with_item(DragAndDropId{DragAndDropId::NpcStoreBuyList{index}}, item ? &*item : nullptr,
                                   nullptr, f.game_data, f.ui, buy_slot_drag_accepts, f.drag, dropped, item_cell_size);
    slot.overlay.reset();
    slot.broken = false;
    const engine::Response response = add_slot(gui, slot, position);
    // A double click takes the entry off the list. The value was worked out above, so the sum
    // follows in the next frame.
    if (response.double_clicked) {
        entry.reset();
    }
    if (item) {
        show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *item, fmt::format("Buy Price: {}", value),
                               price_colour);
    }
    // A drop replaces whatever the cell held and starts at quantity 1, also for stackable goods,
    // since dragging opens no quantity dialog.
    if (dropped) {
        if (const auto* good = std::get_if<DragAndDropId::NpcStore>(&dropped->value)) {
            entry = PendingBuyItem{good->tab, good->index, 1};
        }
    }
    return value;
}

// Looks up page slots only; a worn, ammunition or vehicle slot gives nothing, as does an index
// past the page.
std::optional<gc::Item> inventory_item(const gc::Inventory& inventory, const gc::ItemSlot& slot) {
    const auto* page_slot = std::get_if<gc::ItemSlot::Inventory>(&slot.value);
    if (page_slot == nullptr || page_slot->index >= gc::inventory_page_size) {
        return std::nullopt;
    }
    // The iteration runs through the pages one after another, in the order of their numeric
    // values. With 30 slots a page, slot 4 of the page with value 2 is element 64.
    return inventory
        .iter()[static_cast<std::size_t>(page_slot->page_type) * gc::inventory_page_size + page_slot->index];
}

// The item a sell entry shows: what its inventory slot holds now, counted up to the entry's quantity.
std::optional<gc::Item> sell_entry_item(const PendingSellItem& entry, const gc::Inventory* inventory) {
    if (inventory == nullptr) {
        return std::nullopt;
    }
    // Read from the inventory afresh, so an item that was used or moved away disappears from the
    // sell list by itself.
    std::optional<gc::Item> item = inventory_item(*inventory, entry.item_slot);
    if (item) {
        if (auto* stack = std::get_if<gc::StackableItem>(&item->value)) {
            // An entry for 50 pieces whose stack has shrunk to 30 shows 30. If the stack grows
            // past 50, the entry stays at 50.
            stack->quantity = static_cast<std::uint32_t>(std::min<std::size_t>(entry.quantity, stack->quantity));
        }
    }
    return item;
}

std::int64_t ui_add_sell_item_slot(engine::GuiContext& gui, engine::Vec2 position, std::size_t index, StoreFrame& f) {
    std::optional<PendingSellItem>& entry = f.state.sell_list[index];
    // Empty when the cell has no entry, the player has no inventory or the slot is now empty; the
    // value then stays 0.
    const std::optional<gc::Item> item = entry ? sell_entry_item(*entry, f.inventory()) : std::nullopt;
    std::int64_t value = 0;
    if (item) {
        value = f.sell_price(*item);
        // sell_price is per piece, so a stack is multiplied by its quantity: 40 pieces at 5 give
        // 200.
        if (std::holds_alternative<gc::StackableItem>(item->value)) {
            value *= item->quantity();
        }
    }
    std::optional<DragAndDropId> dropped;
    DragAndDropSlot slot =
        DragAndDropSlot::with_item(DragAndDropId{DragAndDropId::NpcStoreSellList{index}}, item ? &*item : nullptr,
                                   nullptr, f.game_data, f.ui, sell_slot_drag_accepts, f.drag, dropped, item_cell_size);
    const engine::Response response = add_slot(gui, slot, position);
    if (response.double_clicked) {
        entry.reset();
    }
    if (item) {
        show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *item,
                               fmt::format("Sell Value: {}", value), price_colour);
    }
    if (dropped) {
        // sell_slot_drag_accepts lets page slots through and nothing else, which inventory_item
        // needs to find the stack.
        if (const gc::ItemSlot* from = dragged_item_slot(*dropped)) {
            // The whole stack as it is now; selling less takes a smaller stack.
            const std::optional<gc::Item> offered =
                f.inventory() ? inventory_item(*f.inventory(), *from) : std::nullopt;
            // A slot is on the list once: dropped again, it moves here and its stack counts once.
            for (std::optional<PendingSellItem>& other : f.state.sell_list) {
                // The loop also visits the cell being dropped on. That does no harm, because its
                // entry is assigned afterwards.
                if (other && other->item_slot == *from) {
                    other.reset();
                }
            }
            // The quantity is fixed at the moment of the drop. An empty slot is entered with 1 and
            // shows nothing until it holds an item.
            entry = PendingSellItem{*from, offered ? std::min<std::size_t>(offered->quantity(), max_sell_quantity) : 1};
        }
    }
    return value;
}

// Empties both lists into the transaction message.
gc::client_message::NpcStoreTransaction take_transaction(UiStateNpcStore& state, const gc::Inventory* inventory) {
    // The store must still have an owner; the message names it by its client entity id, the second
    // half of the pair.
    gc::client_message::NpcStoreTransaction transaction{state.owner->second, {}, {}};
    for (std::optional<PendingBuyItem>& entry : state.buy_list) {
        if (entry) {
            transaction.buy_items.push_back({entry->store_tab_index, entry->store_tab_slot, entry->quantity});
        }
        entry.reset();
    }
    // What each sell cell shows now: an entry whose slot was emptied meanwhile offers nothing.
    for (std::optional<PendingSellItem>& entry : state.sell_list) {
        if (entry) {
            // Uses the same rule as the cell's display, so the quantity sent is the reduced one
            // when a stack has shrunk since the drop.
            if (const std::optional<gc::Item> shown = sell_entry_item(*entry, inventory)) {
                transaction.sell_items.emplace_back(entry->item_slot, shown->quantity());
            }
        }
        // Cleared whether or not the entry made it into the message, so the next transaction
        // starts from empty lists.
        entry.reset();
    }
    return transaction;
}

void open_store(const NpcStoreEvent::Open& open, UiStateNpcStore& state, const ClientEntityList* client_entities,
                NpcStoreNpcWorldQuery& npcs, const GameData& game_data) {
    // Clearing comes first: if any lookup below fails, the previous store is closed and none is
    // open.
    state.reset();
    // The event carries the server's id for the NPC; the entity it stands for is needed to query
    // components.
    const auto entity = client_entities ? client_entities->get(open.client_entity_id) : std::nullopt;
    if (!entity || !game_data.npc_database) {
        return;
    }
    const auto found = npcs.get(*entity);
    const vosk_data::NpcData* npc = found ? game_data.npc_database->get_npc(std::get<0>(*found).id) : nullptr;
    if (npc == nullptr) {
        return;
    }
    // Tabs the NPC lacks stay empty, which later hides their widgets. Because store_tab returned a
    // tab, dereferencing the NPC's own entry here is valid.
    for (std::size_t i = 0; i < state.store_tabs.size(); ++i) {
        if (const vosk_data::NpcStoreTabData* tab = store_tab(game_data, *npc, i)) {
            state.store_tabs[i] = std::pair(*npc->store_tabs[i], std::string(tab->name));
        }
    }
    // Set last, because an owner is what makes the system draw the windows.
    state.owner = std::pair(*entity, open.client_entity_id);
}

void apply_store_event(const NpcStoreEvent& event, UiStateNpcStore& state, const ClientEntityList* client_entities,
                       NpcStoreNpcWorldQuery& npcs, const GameData& game_data) {
    // The indices in the two removal events come from outside, so they are checked against the
    // lists; one out of range is ignored.
    std::visit(
        vosk_core::Overloaded{
            [&](const NpcStoreEvent::Open& open) { open_store(open, state, client_entities, npcs, game_data); },
            [&](const NpcStoreEvent::RemoveFromBuyList& remove) {
                if (remove.index < state.buy_list.size()) {
                    state.buy_list[remove.index].reset();
                }
            },
            [&](const NpcStoreEvent::RemoveFromSellList& take) {
                if (take.index < state.sell_list.size()) {
                    state.sell_list[take.index].reset();
                }
            },
            [&](const NpcStoreEvent::AddToBuyList& add) {
                // The quantity dialog may be answered after the player turned to another
                // NPC's store, whose tab and slot hold another good.
                if (state.owner && state.owner->first == add.store) {
                    add_to_buy_list(state, PendingBuyItem{add.store_tab_index, add.store_tab_slot, add.quantity});
                }
            },
        },
        event.value);
}

} // namespace

void UiStateNpcStore::reset() {
    // Elsewhere closing the windows clears the owner alone. The lists then stay until the next
    // Open event comes through here.
    owner.reset();
    buy_list = {};
    store_tabs = {};
    sell_list = {};
    // A newly opened store starts on its first tab instead of the one last looked at.
    current_tab = store_first_tab;
}

DialogWindow UiStateNpcStore::npc_store_window() {
    DialogWindow window;
    window.title = "NPC Store";
    window.dialog = DialogInstance("DLGSTORE.XML");
    window.close_button_id = store_close_button;
    return window;
}

DialogWindow UiStateNpcStore::npc_deal_window() {
    DialogWindow window;
    window.title = "NPC Transaction";
    window.dialog = DialogInstance("DLGDEAL.XML");
    window.close_button_id = deal_close_button;
    return window;
}

std::size_t npc_store_tab_index(std::int32_t current_tab) noexcept {
    // Tab 33 gives index 2. Tab 31 and any unexpected value give 0, so the result is always one of
    // the four tabs.
    return current_tab >= 32 && current_tab <= 34 ? static_cast<std::size_t>(current_tab - store_first_tab) : 0;
}

engine::Vec2 npc_store_cell_position(std::size_t cell) noexcept {
    // Eight cells to a row with a pitch of 41: cell 10 is row 1, column 2, at (93, 92).
    return {11.0f + 41.0f * static_cast<float>(cell % 8), 51.0f + 41.0f * static_cast<float>(cell / 8)};
}

engine::Vec2 npc_store_buy_cell_position(std::size_t index) noexcept {
    // Five cells to a row: index 7 is row 1, column 2, at (92, 224).
    return {10.0f + 41.0f * static_cast<float>(index % 5), 183.0f + 41.0f * static_cast<float>(index / 5)};
}

engine::Vec2 npc_store_sell_cell_position(std::size_t index) noexcept {
    // The same columns as the buy cells, 131 higher in the window.
    return {10.0f + 41.0f * static_cast<float>(index % 5), 52.0f + 41.0f * static_cast<float>(index / 5)};
}

bool npc_store_too_far(const engine::Vec3& player, const engine::Vec3& npc) noexcept {
    return beyond_horizontal_distance(player, npc, npc_store_distance_limit);
}

std::optional<gc::Item> npc_store_display_item(const vosk_data::ItemDatabase& items,
                                               const vosk_data::ItemReference& good) {
    const vosk_data::BaseItemData* base = items.get_base_item(good);
    // Item number 0 counts as no item, just like a reference the database does not know.
    if (base == nullptr || base->id.item_number == 0) {
        return std::nullopt;
    }
    if (is_stackable_item_type(base->id.item_type)) {
        return gc::Item{gc::StackableItem{base->id, store_stack_quantity}};
    }
    return gc::Item{gc::EquipmentItem{.item = base->id, .durability = base->durability, .life = 1000}};
}

bool buy_slot_drag_accepts(const DragAndDropId& id) noexcept {
    return std::holds_alternative<DragAndDropId::NpcStore>(id.value);
}

bool sell_slot_drag_accepts(const DragAndDropId& id) noexcept {
    const gc::ItemSlot* slot = dragged_item_slot(id);
    // Worn items, ammunition in use and vehicle parts are item slots too, but only an inventory
    // page slot can be offered for sale.
    return slot != nullptr && std::holds_alternative<gc::ItemSlot::Inventory>(slot->value);
}

void ui_npc_store_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateNpcStore> state,
                         engine::Write<UiStateDragAndDrop> drag, engine::EventOut<UiSoundEvent> sounds,
                         engine::EventIn<NpcStoreEvent> store_events, NpcStorePlayerWorldQuery players,
                         PlayerTooltipQuery tooltip_players, NpcStoreNpcWorldQuery npcs,
                         engine::MaybeRead<ClientEntityList> client_entities,
                         engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                         engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                         engine::MaybeRead<WorldRates> world_rates,
                         engine::EventOut<NumberInputDialogEvent> number_input,
                         engine::EventOut<MessageBoxEvent> message_boxes) {
    // Until both layouts are in, the events wait for a later frame.
    if (!ui || !game_data || !gui->in_frame()) {
        return;
    }
    Dialog* store_dialog = state->store_window.dialog.get_mut(*dialogs, *ui);
    Dialog* deal_dialog = state->deal_window.dialog.get_mut(*dialogs, *ui);
    if (store_dialog == nullptr || deal_dialog == nullptr) {
        return;
    }
    // Applied before the owner is tested, so a store opened by an event is drawn in the same
    // frame.
    for (const NpcStoreEvent& event : store_events.read()) {
        apply_store_event(event, *state, client_entities ? &*client_entities : nullptr, npcs, *game_data);
    }
    auto player = players.single();
    const std::optional<PlayerTooltipRow> tooltip_player = player_tooltip_row(tooltip_players);
    if (!state->owner) {
        return;
    }
    const auto npc_found = npcs.get(state->owner->first);
    // The owner is kept here, so the windows are merely not drawn while the query does not find
    // the NPC.
    if (!npc_found) {
        return;
    }
    const auto& [npc_component, npc_position] = *npc_found;
    // Checked only when there is a player; without one the store is drawn, but the sell cells stay
    // empty.
    if (player && npc_store_too_far(std::get<2>(*player).position, npc_position.position)) {
        state->owner.reset();
        return;
    }
    const vosk_data::NpcData* npc =
        game_data->npc_database ? game_data->npc_database->get_npc(npc_component.id) : nullptr;
    if (npc == nullptr) {
        return;
    }

    const engine::Vec2 store_size{store_dialog->width, store_dialog->height};
    const engine::Vec2 deal_size{deal_dialog->width, deal_dialog->height};
    // Side by side about the screen's middle, sharing their top edge: the store's left edge 5 points
    // right of the middle, the deal window's right edge 5 points left of it. On a screen too narrow
    // for the store there, the pair moves left together, so that neither covers the other.
    const float screen_width = gui->screen_size().x;
    // How far the store would reach past the right edge. On a screen 800 wide with a store 400
    // wide it is 400 + 5 + 400 - 800 = 5.
    const float past_right = screen_width * 0.5f + 5.0f + store_size.x - screen_width;
    // The free space left of the deal window: at 220 wide on the same screen, 400 - 5 - 220 = 175.
    const float room_left = screen_width * 0.5f - 5.0f - deal_size.x;
    // Moves the pair by 5 to the left in that example. The free space limits the shift, so the
    // deal window's left edge is not pushed off the screen.
    const float shift = past_right > 0.0f ? -std::min(past_right, std::max(room_left, 0.0f)) : 0.0f;
    state->store_window.placement =
        WindowPlacement::initial(engine::Vec2{0.5f}, engine::Vec2{store_size.x * 0.5f + 5.0f + shift, 0.0f});
    // The vertical offset lines up the top edges of two centred windows. With heights of 300 and
    // 400 it is -50, which puts both tops 200 above the middle.
    state->deal_window.placement = WindowPlacement::initial(
        engine::Vec2{0.5f}, engine::Vec2{-deal_size.x * 0.5f - 5.0f + shift, (deal_size.y - store_size.y) * 0.5f});

    StoreFrame frame{*state,
                     *npc,
                     player ? &std::get<0>(*player) : nullptr,
                     player ? &std::get<1>(*player) : nullptr,
                     tooltip_player ? &*tooltip_player : nullptr,
                     *game_data,
                     *ui,
                     world_rates ? &*world_rates : nullptr,
                     *drag,
                     number_input};

    std::array<std::string, 4> tab_names;
    DataBindings store_bindings;
    store_bindings.sound = sounds;
    store_bindings.tab = {{store_tabs, &state->current_tab}};
    // Each tab widget gets its name from the data taken when the store was opened; one without a
    // tab is hidden.
    for (std::size_t i = 0; i < tab_names.size(); ++i) {
        const auto id = static_cast<std::int32_t>(store_first_tab + static_cast<std::int32_t>(i));
        store_bindings.visible.emplace_back(id, state->store_tabs[i].has_value());
        tab_names[i] = state->store_tabs[i] ? state->store_tabs[i]->second : std::string();
        store_bindings.label.emplace_back(id, tab_names[i]);
    }
    // Set anew each frame, since the owner is what records whether the store is open. The window
    // clears it when it is closed.
    bool store_open = true;
    (void)state->store_window.show(
        *gui, *dialogs, *ui, &store_open, store_bindings, [&](engine::GuiContext& g, DataBindings&) {
            const std::size_t tab_index = npc_store_tab_index(state->current_tab);
            const vosk_data::NpcStoreTabData* tab = store_tab(*game_data, *npc, tab_index);
            // Without data for the tab the window's frame is drawn with no cells in it.
            if (tab == nullptr) {
                return;
            }
            for (std::size_t n = 0; n < npc_store_tab_size; ++n) {
                ui_add_store_item_slot(g, npc_store_cell_position(n), tab, tab_index, n, frame);
            }
        });

    std::optional<engine::Response> transaction;
    DataBindings deal_bindings;
    deal_bindings.response.emplace_back(transaction_button, &transaction);
    bool deal_open = true;
    // Filled in while the deal window is drawn and read after it, for the check against the
    // player's money.
    std::int64_t total = 0;
    (void)state->deal_window.show(
        *gui, *dialogs, *ui, &deal_open, deal_bindings, [&](engine::GuiContext& g, DataBindings&) {
            std::int64_t sell_total = 0;
            for (std::size_t i = 0; i < npc_store_list_size; ++i) {
                sell_total += ui_add_sell_item_slot(g, npc_store_sell_cell_position(i), i, frame);
            }
            (void)DrawText::add_label_at(g, sell_total_at, fmt::format("{}", sell_total));
            std::int64_t buy_total = 0;
            for (std::size_t i = 0; i < npc_store_list_size; ++i) {
                buy_total += ui_add_buy_item_slot(g, npc_store_buy_cell_position(i), i, frame);
            }
            (void)DrawText::add_label_at(g, buy_total_at, fmt::format("{}", buy_total));
            // What the player has to pay: buying for 500 and selling for 200 leaves 300. A
            // negative total means the player is paid.
            total = buy_total - sell_total;
        });

    if (engine::clicked(transaction)) {
        const gc::Inventory* inventory = frame.inventory();
        // A refusal leaves both lists as they are, so the player can change them and try again.
        // Without an inventory there is no money to compare with, and no sell entry enters the
        // message.
        if (inventory != nullptr && total > inventory->money.value) {
            message_boxes.send(MessageBoxEvent{.message = std::string(not_enough_money),
                                               .modal = true,
                                               .ok_action = [](engine::CommandBuffer&) {},
                                               .cancel_action = std::nullopt});
        } else {
            // Building the message empties the lists in the same step, so a second click does not
            // send the same entries again.
            send_server_message(game_connection, gc::ClientMessage{take_transaction(*state, inventory)});
        }
    }
    // Closing either window ends both. This comes after the transaction, which still reads the
    // owner for its message.
    if (!store_open || !deal_open) {
        state->owner.reset();
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_npc_store_system)
