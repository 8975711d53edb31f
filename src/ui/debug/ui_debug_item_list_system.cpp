/*
 * Lists the items of one kind in a table and lets a row act on the game: in the Game state it
 * sends a spawn command as chat, in the ModelViewer state it changes the equipment of the queried
 * entities directly. Each frame first draws the controls and the kind selector, then rebuilds the
 * list of item numbers if they call for it, and then draws the rows from that list. The persistent
 * state holds the filter, the kind, the spawn options and the numbers; the item data itself is
 * looked up again for each row drawn.
 */
#include "src/ui/debug/ui_debug_item_list_system.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "src/resources/send_server_message.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/debug_window_placement.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"

namespace vosk_client {

namespace {

using vosk_data::EquipmentIndex;
using vosk_data::ItemClass;
using vosk_data::ItemType;

// The label is also what ImGui derives the selectable's id from, so labels must differ across both
// rows.
struct KindLabel {
    ItemType type;
    const char* label;
};

// Both rows of kinds write to the same item_type, so choosing in one clears the highlight in the
// other.
constexpr std::array<KindLabel, 8> first_kind_row{{{ItemType::Face, "Face"},
                                                   {ItemType::Head, "Head"},
                                                   {ItemType::Body, "Body"},
                                                   {ItemType::Hands, "Hands"},
                                                   {ItemType::Feet, "Feet"},
                                                   {ItemType::Back, "Back"},
                                                   {ItemType::Weapon, "Weapon"},
                                                   {ItemType::SubWeapon, "SubWeapon"}}};
constexpr std::array<KindLabel, 6> second_kind_row{{{ItemType::Jewellery, "Jewellery"},
                                                    {ItemType::Consumable, "Consumable"},
                                                    {ItemType::Gem, "Gem"},
                                                    {ItemType::Material, "Material"},
                                                    {ItemType::Quest, "Quest"},
                                                    {ItemType::Vehicle, "Vehicle"}}};

// Every kind that can be worn, jewellery and vehicle parts included, starts with an empty choice.
bool has_none_row(ItemType type) {
    return !is_stackable_item_type(type);
}

// Tells equip_everywhere which weapons also empty the SubWeapon slot. A class that is not listed
// counts as one-handed, so a new two-handed class has to be added here.
bool is_two_handed(ItemClass item_class) {
    switch (item_class) {
    case ItemClass::Class221:
    case ItemClass::Class222:
    case ItemClass::Class223:
    case ItemClass::Class231:
    case ItemClass::Class232:
    case ItemClass::Class233:
    case ItemClass::Class241:
    case ItemClass::Class251:
    case ItemClass::Class252:
    case ItemClass::Class253:
        return true;
    default:
        return false;
    }
}

// Sets the reference, the durability from the base data and a life of 1000; the other fields keep
// their defaults. The numbers passed in come from the 16-bit list of item numbers, so the cast
// loses nothing.
vosk_game_common::EquipmentItem fresh_equipment_item(ItemType type, std::size_t number,
                                                     const vosk_data::BaseItemData& base) {
    vosk_game_common::EquipmentItem item;
    item.item = vosk_data::ItemReference{type, static_cast<std::uint16_t>(number)};
    item.durability = base.durability;
    item.life = 1000;
    return item;
}

// A tooltip needs a whole item, not just base data. A stackable kind gets a quantity of 1,
// whatever spawn quantity is set in the controls.
vosk_game_common::Item tooltip_item(ItemType type, std::size_t number, const vosk_data::BaseItemData& base) {
    if (is_stackable_item_type(type)) {
        return vosk_game_common::Item{
            vosk_game_common::StackableItem{vosk_data::ItemReference{type, static_cast<std::uint16_t>(number)}, 1}};
    }
    return vosk_game_common::Item{fresh_equipment_item(type, number, base)};
}

// Draws one row of kinds on a single line. It returns true only when a different kind was picked;
// a click on the current one changes nothing and so asks for no rebuild.
bool kind_selectables(std::span<const KindLabel> row, ItemType& current) {
    bool changed = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            ImGui::SameLine();
        }
        // Sized to the label, so that the last one of a row does not reach across the window.
        if (ImGui::Selectable(row[i].label, current == row[i].type, 0, ImGui::CalcTextSize(row[i].label)) &&
            current != row[i].type) {
            current = row[i].type;
            changed = true;
        }
    }
    return changed;
}

// Stores the number of the chosen gem in state.gem, where 0 stands for no gem.
void gem_combo(UiStateDebugItemList& state, const vosk_data::ItemDatabase& items) {
    // A gem number of 0 or above 65535 is not looked up. Like a number that the database does not
    // know, it shows as "None", while state.gem itself stays as it is.
    const vosk_data::BaseItemData* chosen =
        state.gem <= UINT16_MAX && state.gem != 0 ? items.get_base_item(state.gem, ItemType::Gem) : nullptr;
    const std::string face = chosen != nullptr ? std::string(chosen->name) : std::string("None");
    // ImGui wants EndCombo only after a BeginCombo that returned true, hence the early return.
    if (!ImGui::BeginCombo("##Gem", face.c_str())) {
        return;
    }
    if (ImGui::Selectable("None", state.gem == 0)) {
        state.gem = 0;
    }
    for (const vosk_data::ItemReference& gem : items.iter_items(ItemType::Gem)) {
        const vosk_data::BaseItemData* base = items.get_base_item(gem);
        if (base == nullptr) {
            continue;
        }
        // ImGui takes the id from the label, and two gems may share a name, so the item number
        // keeps their entries apart.
        ImGui::PushID(gem.item_number);
        if (ImGui::Selectable(std::string(base->name).c_str(), state.gem == gem.item_number)) {
            state.gem = gem.item_number;
        }
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// The controls grid; true when the filter changed.
bool draw_controls(UiStateDebugItemList& state, AppState app_state, const vosk_data::ItemDatabase* items) {
    bool refresh = false;
    if (!begin_debug_controls("item_list_controls_grid")) {
        return false;
    }
    debug_control_label("Item Name Filter:");
    refresh |= ImGui::InputText("##item_name_filter", &state.name_filter);
    // These fields only shape the spawn command, so they appear only where the Spawn button does
    // and never ask for a rebuild of the list.
    if (app_state == AppState::Game) {
        debug_control_label("Spawn Quantity:");
        debug_number_field("##spawn_quantity", state.spawn_quantity, 1, 999);
        debug_control_label("Socket:");
        ImGui::Checkbox("Has socket", &state.has_socket);
        debug_control_label("Gem:");
        if (items != nullptr) {
            gem_combo(state, *items);
        }
        debug_control_label("Grade:");
        ImGui::DragScalar("##grade", ImGuiDataType_U8, &state.grade, 1.0f);
        // The drag has no limits of its own and can yield any byte, so the grade is cut here: 12
        // becomes 9.
        state.grade = std::min<std::uint8_t>(state.grade, 9);
        debug_control_label("Spawn item drop:");
        ImGui::Checkbox("As item drop", &state.spawn_as_item_drop);
    }
    ImGui::EndTable();
    return refresh;
}

// Draws the icon centred in its row and, while the pointer is over it, a tooltip 16 units to the
// right of and below the pointer. An item without a sprite for its icon index gets neither.
void draw_icon(engine::GuiContext& gui, const UiResources& ui_resources, const vosk_data::BaseItemData& base,
               ItemType type, std::size_t number, const GameData& game_data, const PlayerTooltipRow* player) {
    const std::optional<UiSprite> sprite = ui_resources.get_sheet_sprite(UiSpriteSheetType::Item, base.icon_index);
    if (!sprite) {
        return;
    }
    centre_in_debug_row(debug_icon_row_height, debug_icon_size);
    // The position is read first because Dummy moves the cursor on. Dummy reserves the space and
    // is the item that the hover test below asks about; the sprite is painted over it at the saved
    // position.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(debug_icon_size, debug_icon_size));
    sprite->draw_stretched(gui, engine::Rect::from_min_size(engine::Vec2(at.x, at.y), engine::Vec2(debug_icon_size)));
    if (ImGui::IsItemHovered()) {
        TooltipUi tooltip;
        ui_add_item_tooltip(tooltip, game_data, player, tooltip_item(type, number, base));
        const ImVec2 mouse = ImGui::GetMousePos();
        draw_tooltip(gui, "__debug_item_tooltip", engine::Vec2(mouse.x + 16.0f, mouse.y + 16.0f), tooltip);
    }
}

// Puts a fresh item into the slot for this kind on every entity of the query, replacing what was
// there. A kind without an equipment slot is ignored.
void equip_everywhere(DebugEquipmentQuery& equipments, ItemType type, std::size_t number,
                      const vosk_data::BaseItemData& base) {
    const std::optional<EquipmentIndex> slot = vosk_game_common::equipment_index_of(type);
    if (!slot) {
        return;
    }
    for (auto equipment : equipments) {
        equipment->equipped_items[static_cast<std::size_t>(*slot)] = fresh_equipment_item(type, number, base);
        // A two-handed weapon leaves no hand for a sub-weapon, so that slot is emptied in the same
        // pass.
        if (is_two_handed(base.class_)) {
            equipment->equipped_items[static_cast<std::size_t>(EquipmentIndex::SubWeapon)].reset();
        }
    }
}

// A gem is worn inside another item: it goes into the weapon and the sub-weapon of every entity,
// and empty slots are passed over. The socket flag is set along with it, so an item that had no
// socket takes the gem too.
void socket_gem_everywhere(DebugEquipmentQuery& equipments, std::size_t gem_number) {
    for (auto equipment : equipments) {
        for (const EquipmentIndex slot : {EquipmentIndex::Weapon, EquipmentIndex::SubWeapon}) {
            auto& item = equipment->equipped_items[static_cast<std::size_t>(slot)];
            if (item) {
                item->has_socket = true;
                item->gem = static_cast<std::uint16_t>(gem_number);
            }
        }
    }
}

// Serves the "None" row: clears the one slot that belongs to the kind and leaves the others alone.
void empty_slot_everywhere(DebugEquipmentQuery& equipments, ItemType type) {
    const std::optional<EquipmentIndex> slot = vosk_game_common::equipment_index_of(type);
    if (!slot) {
        return;
    }
    for (auto equipment : equipments) {
        equipment->equipped_items[static_cast<std::size_t>(*slot)].reset();
    }
}

} // namespace

// Returns the numbers in the order in which the database iterates them. Items without base data or
// without a name are left out, so a position in the result is not an item number.
std::vector<std::uint16_t> debug_item_numbers(const vosk_data::ItemDatabase& items, ItemType item_type,
                                              std::string_view filter) {
    const DebugListFilter matcher(filter);
    std::vector<std::uint16_t> numbers;
    for (const vosk_data::ItemReference& item : items.iter_items(item_type)) {
        const vosk_data::BaseItemData* base = items.get_base_item(item);
        if (base != nullptr && !base->name.empty() && matcher.matches(base->name)) {
            numbers.push_back(item.item_number);
        }
    }
    return numbers;
}

// The fields are the command, the kind plus one, the item number, the quantity, the socket flag,
// the gem and the grade. A kind with enum value 7, item 12, quantity 1, a socket, gem 5 and grade
// 3 give "/item 8 12 1 1 5 3", or the same with "/drop" when spawned as a drop.
std::string debug_item_spawn_command(const UiStateDebugItemList& state, std::size_t item_number) {
    return fmt::format("{} {} {} {} {} {} {}", state.spawn_as_item_drop ? "/drop" : "/item",
                       static_cast<int>(state.item_type) + 1, item_number, state.spawn_quantity,
                       state.has_socket ? 1 : 0, state.gem, state.grade);
}

void ui_debug_item_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugItemList> state,
                               engine::Write<UiStateDebugWindows> windows, DebugEquipmentQuery equipments,
                               PlayerTooltipQuery tooltip_players, engine::Read<engine::Current<AppState>> app_state,
                               engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data,
                               engine::Read<UiResources> ui_resources) {
    if (!windows->debug_ui_open || !windows->item_list_open || !gui->in_frame()) {
        return;
    }
    const AppState current = app_state->get();
    const vosk_data::ItemDatabase* items = game_data->item_database.get();
    place_debug_window(item_list_window_place, debug_browser_window_size);
    if (ImGui::Begin("Item List", &windows->item_list_open)) {
        bool refresh = draw_controls(*state, current, items);
        ImGui::Separator();
        // The |= operator evaluates its right side even when refresh is already true. With || a
        // changed filter would keep the kind rows from being drawn in that frame.
        refresh |= kind_selectables(first_kind_row, state->item_type);
        refresh |= kind_selectables(second_kind_row, state->item_type);
        // This comes after the kind selector, so that the rows below are drawn from numbers of the
        // new kind. Drawn from the old list, they would look up numbers of one kind under another.
        if (items != nullptr && should_rebuild_debug_list(state->name_filter, refresh, state->item_numbers.empty())) {
            state->item_numbers = debug_item_numbers(*items, state->item_type, state->name_filter);
        }
        const std::array<DebugTableColumn, 4> columns{
            {{"Icon", debug_icon_row_height}, {"ID", 50.0f}, {"Name", 0.0f}, {"Action", 60.0f}}};
        if (begin_debug_table("item_list_table", columns, debug_icon_row_height)) {
            const ItemType type = state->item_type;
            const bool none_row = has_none_row(type);
            // Looked up once for all rows; it is empty when there is no player to compare with.
            const std::optional<PlayerTooltipRow> player = player_tooltip_row(tooltip_players);
            // The text is placed as if it were a framed widget, so it lines up with the button in
            // the last column.
            const auto text_cell = [](int column, const std::string& text) {
                ImGui::TableSetColumnIndex(column);
                centre_in_debug_row(debug_icon_row_height, ImGui::GetFrameHeight());
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(text.c_str());
            };
            const auto action_cell = [] {
                ImGui::TableSetColumnIndex(3);
                centre_in_debug_row(debug_icon_row_height, ImGui::GetFrameHeight());
            };
            draw_debug_table_rows(
                state->item_numbers.size() + (none_row ? 1 : 0), debug_icon_row_height, [&](std::size_t row) {
                    // The first row of a wearable kind stands for an empty slot and has no entry
                    // in item_numbers, so it must return before the index below is formed.
                    if (none_row && row == 0) {
                        text_cell(1, "0");
                        text_cell(2, "None");
                        action_cell();
                        // The state is tested first, so in other states the button is not drawn at
                        // all.
                        if (current == AppState::ModelViewer && ImGui::Button("Equip")) {
                            empty_slot_everywhere(equipments, type);
                        }
                        return;
                    }
                    // With a "None" row, table row 1 shows item_numbers[0]; without one, table row
                    // 0 does.
                    const std::size_t number = state->item_numbers[row - (none_row ? 1 : 0)];
                    const vosk_data::BaseItemData* base =
                        items != nullptr ? items->get_base_item(number, type) : nullptr;
                    // The number may come from an earlier build of the list, or the database may
                    // be absent; the row is then left blank.
                    if (base == nullptr) {
                        return;
                    }
                    ImGui::TableSetColumnIndex(0);
                    // The optional row becomes a pointer, null when there is no player.
                    draw_icon(*gui, *ui_resources, *base, type, number, *game_data, player ? &*player : nullptr);
                    text_cell(1, fmt::format("{}", number));
                    text_cell(2, std::string(base->name));
                    action_cell();
                    if (current == AppState::Game) {
                        if (ImGui::Button("Spawn")) {
                            // The command goes out as the text of a chat message, with the options
                            // as they are at the click; no item is changed here.
                            send_server_message(game_connection,
                                                vosk_game_common::ClientMessage{vosk_game_common::client_message::Chat{
                                                    debug_item_spawn_command(*state, number)}});
                        }
                    } else if (current == AppState::ModelViewer) {
                        // Gems come first because they are set into weapons instead of filling a
                        // slot. Any other kind gets the button only if it maps to an equipment
                        // slot.
                        if (type == ItemType::Gem) {
                            if (ImGui::Button("Equip")) {
                                socket_gem_everywhere(equipments, number);
                            }
                        } else if (vosk_game_common::equipment_index_of(type) && ImGui::Button("Equip")) {
                            equip_everywhere(equipments, type, number, *base);
                        }
                    }
                });
        }
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_item_list_system)
