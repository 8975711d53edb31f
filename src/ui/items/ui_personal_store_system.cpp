/*
 * Shows another player's store as a window with one tab of goods offered and one of goods wanted,
 * and lets the player buy. Each run applies the queued store events to the persistent state, then
 * closes the store if its owner is gone or too far away, then draws it. Opening a store asks the
 * server for its lists, which arrive later as another event. A double click asks for confirmation,
 * and the OK action sends a buy event back into the same queue, where it is checked against the
 * current lists before anything goes to the server. The optional owner in the state decides
 * whether a store is open.
 */
#include "src/ui/items/ui_personal_store_system.hpp"

#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/items/item_cell_popups.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/widgets/draw_text.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_client {

namespace {

namespace gc = vosk_game_common;
namespace cm = gc::client_message;

// Control ids in the dialog: this one goes to the window as its close button, the next is bound to
// `current_tab`.
constexpr std::int32_t personal_store_close_button = 20;
constexpr std::int32_t personal_store_tabs = 30;
constexpr engine::Vec2 title_at{35.0f, 6.0f};
constexpr engine::Color32 buy_price_colour{255, 255, 0, 255};
constexpr engine::Color32 wanted_price_colour{0, 255, 0, 255};

using Entries = std::array<PersonalStoreEntry, personal_store_list_size>;

// Writes just the slots named in `items` and leaves the others as they were, so the caller empties
// the list first. A slot number past the end is skipped, and of two entries for one slot the later
// wins.
void set_entries(Entries& entries, std::span<const gc::PersonalStoreItem> items) {
    for (const auto& [slot, item, price] : items) {
        if (slot < entries.size()) {
            entries[slot] = std::pair(item, price);
        }
    }
}

// A trade changed these slots: an emptied slot is cleared, a filled one keeps its price.
void update_entries(Entries& entries, std::span<const PersonalStoreSlotUpdate> updates) {
    for (const auto& [slot, item] : updates) {
        if (slot >= entries.size()) {
            continue;
        }
        // An item for a slot that is empty here is ignored, because the update carries no price to
        // show with it.
        if (!item) {
            entries[slot].reset();
        } else if (entries[slot]) {
            entries[slot]->first = *item;
        }
    }
}

// The range test must stay first, since the slot number comes from an event and indexes the array
// in the tests after it.
bool on_sale(const Entries& entries, std::size_t slot, const gc::Item& item, gc::Money price) {
    return slot < entries.size() && entries[slot] && entries[slot]->first == item && entries[slot]->second == price;
}

void apply_store_event(const PersonalStoreEvent& event, UiStatePersonalStore& state, PersonalStoreOwnerQuery& owners,
                       const engine::MaybeRead<GameConnection>& game_connection) {
    using E = PersonalStoreEvent;
    std::visit(vosk_core::Overloaded{
                   [&](const E::OpenEntityStore& open) {
                       // Closing comes before the lookup, so a failed opening leaves no store open
                       // and the goods of the previous one are never shown under the new title.
                       state.close();
                       const auto owner = owners.get(open.entity);
                       if (!owner) {
                           return;
                       }
                       send_server_message(game_connection,
                                           gc::ClientMessage{cm::PersonalStoreListItems{std::get<0>(*owner).id}});
                       // From here the window can be drawn, with empty lists until `SetItemList`
                       // arrives.
                       state.owner = open.entity;
                   },
                   [&](const E::SetItemList& list) {
                       // The answer names no store: it is the one the player last asked about.
                       state.sell_items = {};
                       state.buy_items = {};
                       set_entries(state.buy_items, list.buy_items);
                       set_entries(state.sell_items, list.sell_items);
                   },
                   [&](const E::BuyItem& buy) {
                       // The confirmation may come after the window closed, or after it opened on
                       // another store or another list: only the item confirmed, still on sale in
                       // that slot of that store at the price confirmed, is bought.
                       if (state.owner != buy.store || !on_sale(state.sell_items, buy.slot, buy.item, buy.price)) {
                           return;
                       }
                       if (const auto owner = owners.get(*state.owner)) {
                           send_server_message(game_connection, gc::ClientMessage{cm::PersonalStoreBuyItem{
                                                                    std::get<0>(*owner).id, buy.slot, buy.item}});
                       }
                   },
                   [&](const E::UpdateBuyList& update) {
                       if (state.owner == update.entity) {
                           update_entries(state.buy_items, update.items);
                       }
                   },
                   [&](const E::UpdateSellList& sold) {
                       if (state.owner == sold.entity) {
                           update_entries(state.sell_items, sold.items);
                       }
                   },
               },
               event.value);
}

// What the cells of one drawing pass share. It holds references and a pointer to locals and
// resources of the running system, so it must not be kept beyond that run; `tooltip_player` may be
// null.
struct PersonalStoreFrame {
    engine::Entity store;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    UiStateDragAndDrop& drag;
    engine::EventOut<MessageBoxEvent>& message_boxes;
};

void ui_add_store_item_slot(engine::GuiContext& gui, DragAndDropId drag_id, engine::Vec2 position, const gc::Item& item,
                            gc::Money price, bool buyable, std::size_t slot_number, PersonalStoreFrame& f) {
    // Null without an item database or an entry for the item; the question then shows an empty
    // name.
    const vosk_data::BaseItemData* base =
        f.game_data.item_database ? f.game_data.item_database->get_base_item(item.item_reference()) : nullptr;
    std::optional<DragAndDropId> dropped;
    // The accepting function refuses everything, so nothing can be dropped on a store cell.
    DragAndDropSlot slot = DragAndDropSlot::with_item(
        std::move(drag_id), &item, nullptr, f.game_data, f.ui, [](const DragAndDropId&) { return false; }, f.drag,
        dropped, item_cell_size);
    const engine::Vec2 at = engine::area_origin(gui) + position;
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    const engine::Response response = slot.add(gui);
    if (buyable && response.double_clicked) {
        // The box is not modal, so the store may close or change before the answer. The action
        // therefore captures slot, item, store and price by value, which lets `on_sale` compare
        // them with the state at that time.
        f.message_boxes.send(MessageBoxEvent{
            .message = fmt::format("Are you sure you want to buy {} for {} Dada?",
                                   base != nullptr ? base->name : std::string_view(), price.value),
            .modal = false,
            .ok_action =
                [buy = PersonalStoreEvent::BuyItem{slot_number, item, f.store, price}](engine::CommandBuffer& buffer) {
                    // The action gets a command buffer, not the world, so it queues a step that
                    // sends the event once the commands are applied.
                    buffer.push([buy](engine::World& world) {
                        if (auto* events = world.resource_mut<engine::Events<PersonalStoreEvent>>()) {
                            events->send(PersonalStoreEvent{buy});
                        }
                    });
                },
            .cancel_action = [](engine::CommandBuffer&) {}});
    }
    show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, item, fmt::format("Price: {}", price.value),
                           buyable ? buy_price_colour : wanted_price_colour);
}

} // namespace

// Resets everything but the window itself, and returns to the sell tab for the next opening.
void UiStatePersonalStore::close() {
    sell_items = {};
    buy_items = {};
    current_tab = personal_store_sell_tab;
    owner.reset();
}

DialogWindow UiStatePersonalStore::personal_store_window() {
    DialogWindow window;
    window.title = "Personal Store";
    window.placement = WindowPlacement::toolkit();
    window.dialog = DialogInstance("DLGAVATARSTORE.XML");
    window.close_button_id = personal_store_close_button;
    return window;
}

// Five cells to a row, 41 units apart both ways. Cell 7 is in column 2 of row 1: x = 10 + 82 = 92,
// y = 54 + 41 = 95.
engine::Vec2 personal_store_cell_position(std::size_t cell) noexcept {
    return {10.0f + 41.0f * static_cast<float>(cell % 5), 54.0f + 41.0f * static_cast<float>(cell / 5)};
}

bool personal_store_too_far(const engine::Vec3& player, const engine::Vec3& owner) noexcept {
    return beyond_horizontal_distance(player, owner, personal_store_distance_limit);
}

void ui_personal_store_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStatePersonalStore> state,
                              engine::Write<UiStateDragAndDrop> drag, engine::EventOut<UiSoundEvent> sounds,
                              engine::EventIn<PersonalStoreEvent> store_events, PersonalStoreOwnerQuery owners,
                              PersonalStorePlayerQuery players, PlayerTooltipQuery tooltip_players,
                              engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                              engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                              engine::EventOut<MessageBoxEvent> message_boxes) {
    // Events are read even while no store is open, since one of them may open it; it can then be
    // drawn in this same run.
    for (const PersonalStoreEvent& event : store_events.read()) {
        apply_store_event(event, *state, owners, game_connection);
    }
    if (!state->owner) {
        return;
    }
    const auto owner = owners.get(*state->owner);
    if (!owner) {
        state->close();
        return;
    }
    const auto& [client_entity, store, owner_position] = *owner;
    // Without a single matching player the distance is not tested and the store stays open.
    if (const auto player = players.single();
        player && personal_store_too_far(player->get().position, owner_position.position)) {
        state->close();
        return;
    }
    // Skips just the drawing: the state is kept, and events go on being applied until the
    // resources and dialog are there.
    if (!ui || !game_data || !gui->in_frame() || state->window.dialog.get_mut(*dialogs, *ui) == nullptr) {
        return;
    }
    const std::optional<PlayerTooltipRow> tooltip_player = player_tooltip_row(tooltip_players);
    // The frame points into `tooltip_player`, which must outlive it.
    PersonalStoreFrame frame{*state->owner, tooltip_player ? &*tooltip_player : nullptr, *game_data, *ui, *drag,
                             message_boxes};
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.tab = {{personal_store_tabs, &state->current_tab}};
    bool open = true;
    (void)state->window.show(*gui, *dialogs, *ui, &open, bindings, [&](engine::GuiContext& g, DataBindings&) {
        (void)DrawText::add_label_at(g, title_at, store.title);
        const bool selling = state->current_tab == personal_store_sell_tab;
        // Any other tab value shows the title without cells.
        if (!selling && state->current_tab != personal_store_buy_tab) {
            return;
        }
        const Entries& entries = selling ? state->sell_items : state->buy_items;
        for (std::size_t n = 0; n < entries.size(); ++n) {
            if (!entries[n]) {
                continue;
            }
            // Goods offered carry their slot number as drag id; wanted goods cannot be dragged.
            const DragAndDropId id =
                selling ? DragAndDropId{DragAndDropId::PersonalStore{n}} : DragAndDropId{DragAndDropId::NotDraggable{}};
            ui_add_store_item_slot(g, id, personal_store_cell_position(n), entries[n]->first, entries[n]->second,
                                   selling, n, frame);
        }
    });
    // Closing waits until `show` returns, because the drawing function reads the lists and the
    // owner's title.
    if (!open) {
        state->close();
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_personal_store_system)
