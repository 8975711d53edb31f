/*
 * Draws the inventory window once a frame and turns gestures on its cells into player commands.
 * The system gathers what a cell needs in one InventoryFrame, then draws the worn or vehicle cells
 * and the page grid through the same cell function. That function asks the rule functions lower
 * down what a double click, menu choice or drop means, and queues the result in a list that is
 * sent after the window is drawn. A drop within a page queues no command: it swaps two entries of
 * the stored page order. Folding, dropping money and saving the order are also handled after
 * drawing.
 */
#include "src/ui/items/ui_inventory_system.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "src/ui/items/item_cell_popups.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

using vosk_data::AmmoIndex;
using vosk_data::EquipmentIndex;
using vosk_data::VehiclePartIndex;
using vosk_game_common::InventoryPageType;
using vosk_game_common::ItemSlot;
using Event = PlayerCommandEvent;

// Widget ids of the dialog layout. The bindings in ui_inventory_system attach to them, so they
// must match the ids in the XML file.
constexpr std::int32_t drop_money_button = 12;
constexpr std::int32_t main_tabs = 20;
constexpr std::int32_t page_tabs = 50;
constexpr std::int32_t vehicle_tabs = 100;
constexpr std::int32_t fold_button = 213;
constexpr std::int32_t unfold_button = 214;
constexpr std::int32_t folding_pane = 300;
// The folded and unfolded pane positions differ by fold_height, as do the two grid origins in
// inventory_grid_position (83 and 283). Change them together, or the cells no longer line up with
// the pane.
constexpr float folding_pane_folded_y = 54.0f;
constexpr float folding_pane_unfolded_y = 254.0f;
constexpr float fold_height = 200.0f;
constexpr std::size_t page_size = 30;

// A cell with a fixed place, measured from the content origin; ui_add_inventory_slot adds the area
// origin to get the screen position.
struct PlacedCell {
    ItemSlot slot;
    engine::Vec2 position;
};

constexpr ItemSlot worn(EquipmentIndex index) {
    return ItemSlot{ItemSlot::Equipment{index}};
}
constexpr ItemSlot ammo(AmmoIndex index) {
    return ItemSlot{ItemSlot::Ammo{index}};
}
constexpr ItemSlot part(VehiclePartIndex index) {
    return ItemSlot{ItemSlot::Vehicle{index}};
}

// Columns are 50 apart and rows 46 apart. The places (118, 158) and (168, 204) have no cell.
const std::array<PlacedCell, 14> worn_cells = {{
    {worn(EquipmentIndex::Face), {18, 66}},
    {worn(EquipmentIndex::Head), {68, 66}},
    {worn(EquipmentIndex::Back), {118, 66}},
    {ammo(AmmoIndex::Arrow), {168, 66}},
    {worn(EquipmentIndex::Weapon), {18, 112}},
    {worn(EquipmentIndex::Body), {68, 112}},
    {worn(EquipmentIndex::SubWeapon), {118, 112}},
    {ammo(AmmoIndex::Bullet), {168, 112}},
    {worn(EquipmentIndex::Hands), {18, 158}},
    {worn(EquipmentIndex::Feet), {68, 158}},
    {ammo(AmmoIndex::Throw), {168, 158}},
    {worn(EquipmentIndex::Ring), {18, 204}},
    {worn(EquipmentIndex::Necklace), {68, 204}},
    {worn(EquipmentIndex::Earring), {118, 204}},
}};

// One column with the same spacing of 46, starting one unit higher than the worn cells.
const std::array<PlacedCell, 4> vehicle_cells = {{
    {part(VehiclePartIndex::Body), {18, 65}},
    {part(VehiclePartIndex::Engine), {18, 111}},
    {part(VehiclePartIndex::Leg), {18, 157}},
    {part(VehiclePartIndex::Arms), {18, 203}},
}};

// The equip command of a page's items.
Event equip_from_page(InventoryPageType page, const ItemSlot& slot) {
    // Each page has its own command, which is why a double click uses a consumable but equips
    // anything else.
    switch (page) {
    case InventoryPageType::Consumables:
        return Event{Event::UseItem{slot}};
    case InventoryPageType::Materials:
        return Event{Event::EquipAmmo{slot}};
    case InventoryPageType::Vehicles:
        return Event{Event::EquipVehicle{slot}};
    case InventoryPageType::Equipment:
        // Leaves the switch for the return below, which also gives a value outside the enumeration
        // a result.
        break;
    }
    return Event{Event::EquipEquipment{slot}};
}

// The unequip command of a worn, ammunition or vehicle position; none for a page slot.
std::optional<Event> unequip(const ItemSlot& slot) {
    if (const auto* s = std::get_if<ItemSlot::Equipment>(&slot.value)) {
        return Event{Event::UnequipEquipment{s->index}};
    }
    if (const auto* s = std::get_if<ItemSlot::Ammo>(&slot.value)) {
        return Event{Event::UnequipAmmo{s->index}};
    }
    if (const auto* s = std::get_if<ItemSlot::Vehicle>(&slot.value)) {
        return Event{Event::UnequipVehicle{s->index}};
    }
    // Page slots end here. Callers tell them apart by this empty result or by asking
    // inventory_page_of first.
    return std::nullopt;
}

// The rank of a command in the send order.
std::size_t send_rank(const Event& event) {
    return std::visit(
        []<class T>(const T&) -> std::size_t {
            using List = std::tuple<Event::BankWithdrawItem, Event::EquipEquipment, Event::EquipAmmo,
                                    Event::EquipVehicle, Event::UnequipAmmo, Event::UnequipEquipment,
                                    Event::UnequipVehicle, Event::UseItem, Event::BankDepositItem, Event::DropItem>;
            // Compares the event's type with each entry of List and keeps the index of the match:
            // EquipEquipment gives 1, DropItem gives 9.
            return []<std::size_t... I>(std::index_sequence<I...>) {
                // Starting at the list's length puts a kind that is not listed, such as DropMoney,
                // after all listed ones, with rank 10.
                std::size_t rank = sizeof...(I);
                ((std::is_same_v<T, std::tuple_element_t<I, List>> ? (rank = I, 0) : 0), ...);
                return rank;
            }
            (std::make_index_sequence<std::tuple_size_v<List>>{});
        },
        event.value);
}

// What one frame of the window borrows.
struct InventoryFrame {
    // The references and pointers are borrowed for a single call of the window's show and must not
    // be kept longer.
    const vosk_game_common::Equipment& equipment;
    const vosk_game_common::Inventory& inventory;
    // Null when the player has no cooldowns component.
    const Cooldowns* cooldowns;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    // Taken from the window flags before drawing; it decides whether the menus offer "Deposit".
    bool bank_open;
    UiStateDragAndDrop& drag;
    // Collects the commands of all cells in drawing order, for sending once the window is done.
    std::vector<Event>& commands;
};

// One cell; returns the page slot dropped on it for a move within its page.
std::optional<std::size_t> ui_add_inventory_slot(engine::GuiContext& gui, const ItemSlot& cell, engine::Vec2 position,
                                                 InventoryFrame& f) {
    // Empty for a cell without an item. Such a cell is still drawn, because it has to accept
    // drops.
    const std::optional<vosk_game_common::Item> item = get_item(f.equipment, f.inventory, cell);
    std::optional<DragAndDropId> dropped;
    DragAndDropSlot slot = DragAndDropSlot::with_item(
        DragAndDropId{DragAndDropId::Inventory{cell}}, item ? &*item : nullptr, f.cooldowns, f.game_data, f.ui,
        [cell](const DragAndDropId& id) { return inventory_cell_accepts(cell, id); }, f.drag, dropped, item_cell_size);
    const engine::Vec2 at = engine::area_origin(gui) + position;
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    // Adding the slot is what fills `dropped`, so the drop can be looked at only after this call.
    const engine::Response response = slot.add(gui);

    std::vector<Event> cell_commands;
    // Does not depend on the cell holding an item.
    if (response.double_clicked) {
        cell_commands.push_back(inventory_double_click_command(cell));
    }
    if (item) {
        // Labels and entries run in parallel, so the index chosen from the labels also selects the
        // command. The entries must outlive the labels, which are views into them.
        const std::vector<InventoryMenuEntry> entries = inventory_menu_entries(cell, f.bank_open);
        if (!entries.empty()) {
            std::vector<std::string_view> labels;
            for (const InventoryMenuEntry& entry : entries) {
                labels.push_back(entry.label);
            }
            // The position makes the id unique among the cells drawn together: the face cell gets
            // "inventory_menu_18_66".
            const std::string menu_id = fmt::format("inventory_menu_{:.0f}_{:.0f}", position.x, position.y);
            if (const auto chosen = cell_context_menu(gui, response, menu_id, labels, false)) {
                cell_commands.push_back(entries[*chosen].command);
            }
        }
        show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *item);
    }
    std::optional<std::size_t> move_from;
    if (dropped) {
        InventoryDrop drop = inventory_drop(cell, *dropped);
        if (drop.command) {
            cell_commands.push_back(std::move(*drop.command));
        }
        // The page order belongs to the caller, so a move is handed back instead of being carried
        // out here.
        move_from = drop.move_from;
    }
    // Sorting and removing repeats covers this cell's commands only; two cells may each contribute
    // a command of the same kind. A double click and a chosen "Equip" on one cell in one frame
    // become one command.
    order_inventory_commands(cell_commands);
    f.commands.insert(f.commands.end(), cell_commands.begin(), cell_commands.end());
    return move_from;
}

// Changes the window's own dialog, so the new height lasts into later frames. Does nothing when
// the layout lacks the widget or it is not a pane.
void set_pane_y(Dialog& dialog, float y) {
    if (Widget* widget = dialog.get_widget_mut(folding_pane)) {
        if (auto* pane = std::get_if<Pane>(&widget->kind)) {
            pane->y = y;
        }
    }
}

} // namespace

// The vehicle tab wins over the page tab: (21, 61) gives Vehicles while (31, 61) gives
// Consumables. Tab 51 and any unknown value fall through to Equipment.
InventoryPageType inventory_shown_page(std::int32_t main_tab, std::int32_t page_tab) noexcept {
    if (main_tab == inventory_vehicle_tab) {
        return InventoryPageType::Vehicles;
    }
    if (main_tab == inventory_items_tab) {
        if (page_tab == 71) {
            return InventoryPageType::Materials;
        }
        if (page_tab == 61) {
            return InventoryPageType::Consumables;
        }
    }
    return InventoryPageType::Equipment;
}

// Five columns with a pitch of 41. Position 7 is row 1, column 2, so it lies at (94, 324), or at
// (94, 124) when folded.
engine::Vec2 inventory_grid_position(std::size_t position, bool minimised) noexcept {
    const float row = static_cast<float>(position / 5);
    const float column = static_cast<float>(position % 5);
    return {12.0f + 41.0f * column, (minimised ? 83.0f : 283.0f) + 41.0f * row};
}

// With exactly 30 entries, all in range and none repeated, no slot can be missing, so no separate
// check for gaps is needed.
bool is_valid_inventory_layout(const InventoryPageSlots& layout, InventoryPageType page) noexcept {
    if (layout.size() != page_size) {
        return false;
    }
    std::array<bool, page_size> seen{};
    for (const auto& [entry_page, index] : layout) {
        // The range test has to come before seen[index], which would otherwise read outside the
        // array.
        if (entry_page != page || index >= page_size || seen[index]) {
            return false;
        }
        seen[index] = true;
    }
    return true;
}

// The result refers into `config`, so changes made through it are changes to the settings in
// memory. Replacing a bad order does not itself mark anything for saving.
InventoryPageSlots& checked_inventory_layout(Config& config, const std::string& character_name,
                                             InventoryPageType page) {
    InventoryPageSlots& layout = config.get_inventory_slots(character_name, page);
    if (!is_valid_inventory_layout(layout, page)) {
        vosk_core::logger("inventory")
            .warn("The {} page order of {} in the settings is not an order of its 30 slots; using the default",
                  vosk_game_common::inventory_page_type_names[static_cast<std::size_t>(page)], character_name);
        // The page's numeric value indexes the defaults, so their order must follow the
        // enumeration.
        layout = default_inventory_slots()[static_cast<std::size_t>(page)];
    }
    return layout;
}

bool move_in_inventory_layout(InventoryPageSlots& layout, InventoryPageType page, std::size_t target,
                              std::size_t source) {
    // Both numbers name inventory slots, not grid positions. With slots 4 and 9 shown at positions
    // 0 and 1, moving 9 onto 4 shows 9 first and 4 second.
    const auto target_entry = std::find(layout.begin(), layout.end(), InventorySlotReference{page, target});
    const auto source_entry = std::find(layout.begin(), layout.end(), InventorySlotReference{page, source});
    if (target_entry == layout.end() || source_entry == layout.end()) {
        return false;
    }
    // When target and source are the same slot this swaps an entry with itself, and the result is
    // still true.
    std::iter_swap(target_entry, source_entry);
    return true;
}

// A cell that is neither worn equipment nor on a page gets an empty list, and the caller then
// opens no menu.
std::vector<InventoryMenuEntry> inventory_menu_entries(const ItemSlot& cell, bool bank_open) {
    std::vector<InventoryMenuEntry> entries;
    if (const auto* s = std::get_if<ItemSlot::Equipment>(&cell.value)) {
        entries.push_back({"Unequip", Event{Event::UnequipEquipment{s->index}}});
    } else if (const auto page = inventory_page_of(cell)) {
        entries.push_back({*page == InventoryPageType::Consumables ? "Use" : "Equip", equip_from_page(*page, cell)});
        if (bank_open) {
            entries.push_back({"Deposit", Event{Event::BankDepositItem{cell}}});
        }
        entries.push_back({"Drop", Event{Event::DropItem{cell}}});
    }
    return entries;
}

PlayerCommandEvent inventory_double_click_command(const ItemSlot& cell) {
    if (const auto page = inventory_page_of(cell)) {
        return equip_from_page(*page, cell);
    }
    // `unequip` is empty only for a page slot, so this needs inventory_page_of to have recognised
    // every page slot above.
    return *unequip(cell);
}

InventoryDrop inventory_drop(const ItemSlot& cell, const DragAndDropId& dropped) {
    // A bank item may land on any cell; the command carries the bank slot alone, not the cell it
    // was dropped on.
    if (const auto* bank = std::get_if<DragAndDropId::Bank>(&dropped.value)) {
        return {Event{Event::BankWithdrawItem{bank->index}}, std::nullopt};
    }
    const ItemSlot* source = dragged_item_slot(dropped);
    // An id that stands for no item slot, so the drop is ignored.
    if (source == nullptr) {
        return {};
    }
    const std::optional<InventoryPageType> source_page = inventory_page_of(*source);
    if (const auto* target = std::get_if<ItemSlot::Inventory>(&cell.value)) {
        if (!source_page) {
            // A worn item dropped on a page is taken off. Neither the page nor the cell under the
            // pointer is part of the command.
            return {unequip(*source), std::nullopt};
        }
        if (*source_page == target->page_type) {
            // A source that has a page is an Inventory slot, which std::get relies on here.
            return {std::nullopt, std::get<ItemSlot::Inventory>(source->value).index};
        }
        // Pages do not mix: a material dropped on the equipment page changes nothing.
        return {};
    }
    // A worn, ammunition or vehicle position takes items of its page only.
    const InventoryPageType wanted = std::holds_alternative<ItemSlot::Equipment>(cell.value)
                                         ? InventoryPageType::Equipment
                                     : std::holds_alternative<ItemSlot::Ammo>(cell.value) ? InventoryPageType::Materials
                                                                                          : InventoryPageType::Vehicles;
    // An empty source_page never equals `wanted`, so dragging one worn item onto another does
    // nothing. The command names the source slot, not the position it was dropped on.
    if (source_page == wanted) {
        return {equip_from_page(wanted, *source), std::nullopt};
    }
    return {};
}

// Ranking brings commands of one kind together, which std::unique needs, and the stable sort
// leaves the earliest first. DropItem, UseItem a, UseItem b becomes UseItem a, DropItem.
void order_inventory_commands(std::vector<PlayerCommandEvent>& commands) {
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Event& a, const Event& b) { return send_rank(a) < send_rank(b); });
    // Compares the kind alone; two commands of one kind for different slots still count as a
    // repeat.
    const auto repeats = std::unique(commands.begin(), commands.end(),
                                     [](const Event& a, const Event& b) { return a.value.index() == b.value.index(); });
    commands.erase(repeats, commands.end());
}

DialogWindow UiStateInventory::inventory_window() {
    DialogWindow window;
    window.title = "Inventory";
    window.dialog = DialogInstance("DLGITEM.XML");
    window.close_button_id = 10;
    return window;
}

void ui_inventory_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateInventory> state,
                         engine::Write<UiStateDragAndDrop> drag, engine::Write<UiStateWindows> windows,
                         engine::EventOut<UiSoundEvent> sounds, InventoryPlayerQuery players,
                         PlayerTooltipQuery tooltip_players, engine::Read<engine::Assets<Dialog>> dialogs,
                         engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                         engine::MaybeWrite<Config> config, engine::MaybeRead<ConfigSaver> config_saver,
                         engine::EventOut<PlayerCommandEvent> commands,
                         engine::EventOut<NumberInputDialogEvent> number_input) {
    if (!ui || !game_data || !gui->in_frame()) {
        return;
    }
    // Null while the layout cannot be had yet; the system then tries again in a later run.
    Dialog* dialog = state->window.dialog.get_mut(*dialogs, *ui);
    if (dialog == nullptr) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    const auto& [info, equipment, inventory, cooldowns] = *player;
    const std::optional<PlayerTooltipRow> tooltip_player = player_tooltip_row(tooltip_players);
    // These two are fixed before drawing, so that a click during the frame cannot change which
    // widgets are visible halfway through it.
    const bool items_tab = state->main_tab == inventory_items_tab;
    const bool minimised = state->minimised;
    // Read without marking the flags changed; only closing writes them.
    UiStateWindows flags = windows.get();
    const float height = dialog->height;

    // The window writes the button responses through the pointers bound below, so these must
    // outlive the call to show.
    std::optional<engine::Response> drop_money;
    std::optional<engine::Response> fold;
    std::optional<engine::Response> unfold;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.visible = {
        {page_tabs, items_tab}, {vehicle_tabs, !items_tab}, {fold_button, !minimised}, {unfold_button, minimised}};
    // Bound to the persistent state, so the chosen tabs survive from frame to frame.
    bindings.tab = {{main_tabs, &state->main_tab}, {page_tabs, &state->page_tab}, {vehicle_tabs, &state->vehicle_tab}};
    bindings.response = {{drop_money_button, &drop_money}, {fold_button, &fold}, {unfold_button, &unfold}};

    // Without settings the order lives in the system's own state and lasts as long as that does.
    Config& layouts = config ? *config : state->unsaved_config;
    std::vector<Event> sent;
    InventoryFrame frame{equipment,  inventory, cooldowns,       tooltip_player ? &*tooltip_player : nullptr,
                         *game_data, *ui,       flags.bank_open, *drag,
                         sent};
    (void)state->window.show(
        *gui, *dialogs, *ui, &flags.inventory_open, bindings, [&](engine::GuiContext& g, DataBindings&) {
            if (!minimised) {
                if (items_tab) {
                    for (const PlacedCell& c : worn_cells) {
                        (void)ui_add_inventory_slot(g, c.slot, c.position, frame);
                    }
                } else if (state->main_tab == inventory_vehicle_tab) {
                    for (const PlacedCell& c : vehicle_cells) {
                        (void)ui_add_inventory_slot(g, c.slot, c.position, frame);
                    }
                }
            }
            const InventoryPageType page = inventory_shown_page(state->main_tab, state->page_tab);
            InventoryPageSlots& layout = checked_inventory_layout(layouts, info.name, page);
            for (std::size_t p = 0; p < page_size; ++p) {
                // A copy on purpose: the move below swaps entries of `layout`, and `index` must
                // still name the slot this cell was drawn with.
                const auto [entry_page, index] = layout[p];
                const ItemSlot cell{ItemSlot::Inventory{entry_page, index}};
                const auto move_from = ui_add_inventory_slot(g, cell, inventory_grid_position(p, minimised), frame);
                if (move_from) {
                    (void)move_in_inventory_layout(layout, page, index, *move_from);
                    // A drop back on its own cell also counts: the next close saves.
                    state->slots_changed = true;
                }
            }
            // The amount sits 25 above the bottom edge of the layout; folding raises it by the
            // same 200 as the grid.
            const engine::Vec2 money_at =
                engine::area_origin(g) + engine::Vec2{40.0f, height - 25.0f - (minimised ? fold_height : 0.0f)};
            ImGui::SetCursorScreenPos(ImVec2(money_at.x, money_at.y));
            ImGui::TextUnformatted(fmt::format("{}", inventory.money.value).c_str());
        });

    // The system also runs while the window is closed, so a close made elsewhere through the flag
    // is saved too. The mark is cleared even if there is nowhere to save.
    if (!flags.inventory_open && state->slots_changed) {
        if (config_saver && config) {
            config_saver->save(config.get());
        }
        state->slots_changed = false;
    }
    // Applied after drawing, so that the cells and the pane change together in the next frame.
    if (engine::clicked(fold)) {
        state->minimised = true;
        set_pane_y(*dialog, folding_pane_folded_y);
    }
    if (engine::clicked(unfold)) {
        state->minimised = false;
        set_pane_y(*dialog, folding_pane_unfolded_y);
    }
    if (engine::clicked(drop_money) && inventory.money.value >= 1) {
        // One drop carries at most a 32-bit amount: a larger one could not be sent, and the dialog
        // would close as if it had dropped it.
        number_input.send(NumberInputDialogEvent{
            .max_value = std::min(static_cast<std::uint64_t>(inventory.money.value),
                                  std::uint64_t{std::numeric_limits<std::uint32_t>::max()}),
            .ok_action =
                [](engine::CommandBuffer& buffer, std::uint64_t amount) {
                    // The answer comes in a later frame, when this system's parameters are gone.
                    // The closure therefore carries just the amount and finds the event queue
                    // through the world.
                    buffer.push([amount](engine::World& world) {
                        if (auto* events = world.resource_mut<engine::Events<PlayerCommandEvent>>()) {
                            events->send(PlayerCommandEvent{PlayerCommandEvent::DropMoney{amount}});
                        }
                    });
                },
            .modal = false});
    }
    for (Event& event : sent) {
        commands.send(std::move(event));
    }
    if (flags != windows.get()) {
        *windows = flags;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_inventory_system)
