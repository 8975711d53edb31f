/*
 * Runs the bank window: it handles bank events, closes the window when the player is too far from
 * the banker, and draws one tab of slots. Opening takes two steps, as an event naming an NPC only
 * sends a request and remembers the NPC, while the other kind of event opens the bank and
 * inventory windows. Slots change nothing themselves; they send withdraw and deposit commands.
 * Window flags are edited in a local copy that is written back before each exit once events have
 * been read.
 */
#include "src/ui/items/ui_bank_system.hpp"

#include <array>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/hud/hud_text.hpp"
#include "src/ui/items/item_cell_popups.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"

namespace vosk_client {

namespace {

using Event = PlayerCommandEvent;

constexpr std::int32_t bank_close_button = 20;
constexpr std::int32_t bank_tabs = 30;
// The tab ids run without gaps from 31 to 34. The caption lookup and the slot offset both subtract
// the first id, so a further tab also needs a further caption.
constexpr std::int32_t bank_first_tab = 31;
constexpr std::int32_t last_tab = 34;
constexpr float title_font_size = 14.0f;
constexpr std::array<std::string_view, 1> withdraw_menu = {"Withdraw"};

// Bundles what the slots of one drawing pass need. All members are borrowed, and `tooltip_player`
// is null when no player row was found.
struct BankFrame {
    const Bank& bank;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    UiStateDragAndDrop& drag;
    engine::EventOut<PlayerCommandEvent>& commands;
};

// Draws one slot at a position relative to the area and turns its menu choice or drop into a
// command. An empty slot is still added, so that items can be dropped on it.
void ui_add_bank_slot(engine::GuiContext& gui, std::size_t bank_slot, engine::Vec2 position, BankFrame& f) {
    // Null both for an empty slot and for an index past the end of the stored slots, so the caller
    // may pass any index of the tab.
    const vosk_game_common::Item* item =
        bank_slot < f.bank.slots.size() && f.bank.slots[bank_slot] ? &*f.bank.slots[bank_slot] : nullptr;
    std::optional<DragAndDropId> dropped;
    DragAndDropSlot slot =
        DragAndDropSlot::with_item(DragAndDropId{DragAndDropId::Bank{bank_slot}}, item, nullptr, f.game_data, f.ui,
                                   bank_drag_accepts, f.drag, dropped, item_cell_size);
    const engine::Vec2 at = engine::area_origin(gui) + position;
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    const engine::Response response = slot.add(gui);
    bool withdraw = false;
    if (item != nullptr) {
        withdraw =
            cell_context_menu(gui, response, fmt::format("bank_menu_{}", bank_slot), withdraw_menu, true).has_value();
        show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *item);
    }
    if (withdraw) {
        f.commands.send(Event{Event::BankWithdrawItem{bank_slot}});
    }
    if (dropped) {
        // Only an id that holds an item slot can be deposited; for any other the pointer is null
        // and nothing is sent.
        if (const vosk_game_common::ItemSlot* deposited = dragged_item_slot(*dropped)) {
            f.commands.send(Event{Event::BankDepositItem{*deposited}});
        }
    }
}

} // namespace

// Tab 33 gives 2 times `bank_tab_size`. The first tab and any value outside the range give 0,
// which also keeps a negative difference out of the unsigned cast.
std::size_t bank_tab_offset(std::int32_t tab) noexcept {
    return tab > bank_first_tab && tab <= last_tab ? static_cast<std::size_t>(tab - bank_first_tab) * bank_tab_size : 0;
}

// Eight cells to a row, 41 apart: cell 10 is column 2 of row 1, at (10 + 82, 50 + 41) = (92, 91).
engine::Vec2 bank_cell_position(std::size_t cell) noexcept {
    return {10.0f + 41.0f * static_cast<float>(cell % 8), 50.0f + 41.0f * static_cast<float>(cell / 8)};
}

// Compares squares to avoid a root. Height is ignored, and a distance of exactly the limit is not
// yet too far.
bool bank_npc_too_far(const engine::Vec3& player, const engine::Vec3& npc) noexcept {
    const float dx = player.x - npc.x;
    const float dy = player.y - npc.y;
    return dx * dx + dy * dy > bank_npc_distance_limit * bank_npc_distance_limit;
}

DialogWindow UiStateBank::bank_window() {
    DialogWindow window;
    window.title = "Bank";
    // Centred, moved left to leave room for the inventory beside it.
    window.placement = WindowPlacement::initial(engine::Vec2{0.5f}, engine::Vec2{-120.0f, 0.0f});
    window.dialog = DialogInstance("DLGBANK.XML");
    window.close_button_id = bank_close_button;
    return window;
}

void ui_bank_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateBank> state,
                    engine::Write<UiStateDragAndDrop> drag, engine::Write<UiStateWindows> windows,
                    engine::EventOut<UiSoundEvent> sounds, engine::MaybeRead<UiResources> ui,
                    engine::Read<engine::Assets<Dialog>> dialogs, engine::EventIn<BankEvent> bank_events,
                    engine::MaybeRead<ClientEntityList> client_entities,
                    engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                    BankPlayerQuery players, PlayerTooltipQuery tooltip_players, BankNpcQuery positions,
                    engine::EventOut<PlayerCommandEvent> commands) {
    // Nothing below runs until the resources, the game data and the dialog are available, so no
    // event is handled and no request sent before then.
    if (!ui || !game_data || !gui->in_frame() || state->window.dialog.get_mut(*dialogs, *ui) == nullptr) {
        return;
    }
    // Read without marking the flags changed; only opening and closing write them.
    UiStateWindows flags = windows.get();
    for (const BankEvent& event : bank_events.read()) {
        if (const auto* open = std::get_if<BankEvent::OpenBankFromClientEntity>(&event.value)) {
            const auto npc = client_entities ? client_entities->get(open->client_entity_id) : std::nullopt;
            // The NPC is remembered only together with a sent request; without a connection the
            // event has no effect. The window stays closed at this point.
            if (npc && game_connection) {
                state->npc_entity = npc;
                send_server_message(game_connection,
                                    vosk_game_common::ClientMessage{vosk_game_common::client_message::BankOpen{}});
            }
        } else {
            flags.bank_open = true;
            flags.inventory_open = true;
        }
    }
    // Compares before writing so that an unchanged copy does not mark the shared flags as changed.
    // Each return below has to call it first, or flags set by the events are lost.
    const auto store_flags = [&] {
        if (flags != windows.get()) {
            *windows = flags;
        }
    };
    auto player = players.single();
    if (!flags.bank_open || !player) {
        store_flags();
        return;
    }
    const auto& [bank, info, position] = *player;
    // Without a remembered NPC there is no distance limit, and the check is also passed over while
    // the NPC has no position to read.
    if (state->npc_entity) {
        if (const auto npc = positions.get(*state->npc_entity)) {
            const Position& npc_position = *npc;
            if (bank_npc_too_far(position.position, npc_position.position)) {
                flags.bank_open = false;
                state->npc_entity.reset();
                store_flags();
                return;
            }
        }
    }
    const std::optional<PlayerTooltipRow> tooltip_player = player_tooltip_row(tooltip_players);
    const std::string_view bank_word = tooltip_client_strings(*game_data).text_344;
    const std::array<std::string, 4> captions = {fmt::format("{} 1", bank_word), fmt::format("{} 2", bank_word),
                                                 fmt::format("{} 3", bank_word),
                                                 std::string(tooltip_client_strings(*game_data).text_590)};
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.tab = {{bank_tabs, &state->current_tab}};
    // Maps id 31 to caption 0 and id 34 to caption 3.
    for (std::int32_t tab = bank_first_tab; tab <= last_tab; ++tab) {
        bindings.label.emplace_back(tab, captions[static_cast<std::size_t>(tab - bank_first_tab)]);
    }
    // Holds a pointer into the local `tooltip_player`, which therefore has to live until `show`
    // has returned.
    BankFrame frame{bank, tooltip_player ? &*tooltip_player : nullptr, *game_data, *ui, *drag, commands};
    (void)state->window.show(
        *gui, *dialogs, *ui, &flags.bank_open, bindings, [&](engine::GuiContext& g, DataBindings&) {
            hud_label_in(g, engine::Rect::from_min_size(engine::Vec2{0.0f}, engine::Vec2{350.0f, 20.0f}),
                         fmt::format("{}'s {}", info.name, bank_word), engine::Color32::white(),
                         engine::FontFamily::named("Ubuntu-M"), title_font_size);
            // Adds the tab's offset to the cell number: on tab 32, cell 5 shows slot
            // `bank_tab_size` + 5, while its place on screen depends on the 5 alone.
            const std::size_t offset = bank_tab_offset(state->current_tab);
            for (std::size_t u = 0; u < bank_tab_size; ++u) {
                ui_add_bank_slot(g, offset + u, bank_cell_position(u), frame);
            }
        });
    // `show` was given the address of the local `bank_open`, so a close made there reaches the
    // shared flags only through this call.
    store_flags();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_bank_system)
