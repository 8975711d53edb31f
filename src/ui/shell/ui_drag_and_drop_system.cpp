/*
 * Carries a drag through two stages of shared state, `dragged_item` and then `released`, and turns
 * what is left over into player command or store events. A frame first cancels on lost focus, then
 * settles the drag released earlier, and only then takes in a new release. That order is what
 * gives a release its one frame of delay.
 */
#include "src/ui/shell/ui_drag_and_drop_system.hpp"

#include <utility>
#include <variant>

#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

// An inventory item is dropped by its whole slot, while worn items, ammo and vehicle parts are
// unequipped by index. There is no catch-all, so a new kind of slot fails to compile until it is
// handled here.
void send_item_slot_request(const vosk_game_common::ItemSlot& slot, engine::EventOut<PlayerCommandEvent>& out) {
    using vosk_game_common::ItemSlot;
    std::visit(
        vosk_core::Overloaded{
            [&](const ItemSlot::Inventory&) { out.send(PlayerCommandEvent{PlayerCommandEvent::DropItem{slot}}); },
            [&](const ItemSlot::Equipment& e) {
                out.send(PlayerCommandEvent{PlayerCommandEvent::UnequipEquipment{e.index}});
            },
            [&](const ItemSlot::Ammo& a) { out.send(PlayerCommandEvent{PlayerCommandEvent::UnequipAmmo{a.index}}); },
            [&](const ItemSlot::Vehicle& v) {
                out.send(PlayerCommandEvent{PlayerCommandEvent::UnequipVehicle{v.index}});
            },
        },
        slot.value);
}

// A drag that ended over the 3D view.
void send_release_request(const DragAndDropId& id, engine::EventOut<PlayerCommandEvent>& player_commands,
                          engine::EventOut<NpcStoreEvent>& npc_store_events) {
    // Sources not named here fall to the empty generic case, so their drag ends without a request.
    // A new source does so too, with no compile error.
    std::visit(vosk_core::Overloaded{
                   [&](const DragAndDropId::Inventory& i) { send_item_slot_request(i.item_slot, player_commands); },
                   [&](const DragAndDropId::Hotbar& h) {
                       // The empty last value clears the hotbar slot the drag came from.
                       player_commands.send(PlayerCommandEvent{PlayerCommandEvent::SetHotbar{h.page, h.index, {}}});
                   },
                   [&](const DragAndDropId::NpcStoreBuyList& b) {
                       npc_store_events.send(NpcStoreEvent{NpcStoreEvent::RemoveFromBuyList{b.index}});
                   },
                   [&](const DragAndDropId::NpcStoreSellList& s) {
                       npc_store_events.send(NpcStoreEvent{NpcStoreEvent::RemoveFromSellList{s.index}});
                   },
                   [](const auto&) {},
               },
               id.value);
}

} // namespace

// Settles the old release before it stores a new one; in the other order a drag would be sent in
// the frame it was let go.
void resolve_released_drag(const engine::GuiContext& gui, UiStateDragAndDrop& state,
                           engine::EventOut<PlayerCommandEvent>& player_commands,
                           engine::EventOut<NpcStoreEvent>& npc_store_events) {
    // The exchange runs whatever the pointer is over, so a held-back drag gets exactly one chance:
    // it is sent now or dropped.
    if (const std::optional<DragAndDropId> id = std::exchange(state.released, std::nullopt);
        id && !gui.is_pointer_over_gui()) {
        send_release_request(*id, player_commands, npc_store_events);
    }
    // Letting go of another button while the left one is still held does not end the drag.
    if (state.dragged_item && gui.any_pointer_released() && !gui.pointer_down(engine::MouseButton::Left)) {
        state.released = std::exchange(state.dragged_item, std::nullopt);
    }
}

void ui_drag_and_drop_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDragAndDrop> state,
                             engine::EventOut<PlayerCommandEvent> player_commands,
                             engine::EventOut<NpcStoreEvent> npc_store_events,
                             engine::EventIn<engine::WindowFocused> focus_changes) {
    // Runs before the drag is resolved, so a release in the same frame as the lost focus finds
    // nothing to pick up. Only `dragged_item` is cleared: a drag already in `released` is still
    // settled below.
    for (const engine::WindowFocused& change : focus_changes.read()) {
        if (!change.focused) {
            state->dragged_item.reset();
        }
    }
    resolve_released_drag(*gui, *state, player_commands, npc_store_events);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_drag_and_drop_system)
