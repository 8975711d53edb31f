/*
 * Draws one page of hotbar cells and turns clicks, hotkeys and drops into player commands. The
 * system works on a local copy of the entries and a local command list, which the cell function
 * reaches through a struct of references built anew for each frame. The dialog window calls back
 * to draw the cells, and the changed entries, button clicks and collected commands are handled
 * after that, in this order. A page or layout change therefore shows in the next frame. The
 * position and drop functions hold the cell geometry and the drop rules apart from the drawing.
 */
#include "src/ui/hud/ui_hotbar_system.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "src/ui/items/item_cell_popups.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"

namespace vosk_client {

namespace {

using vosk_game_common::HotbarSlot;
using Event = PlayerCommandEvent;

// Widget ids of the layout. The ids from 10 to 14 must stay consecutive: the system loops over
// them and uses id minus 10 as the index into its five responses.
constexpr std::int32_t vertical_part = 5;
constexpr std::int32_t horizontal_part = 6;
constexpr std::int32_t layout_button = 10;
constexpr std::int32_t previous_horizontal = 11;
constexpr std::int32_t next_horizontal = 12;
constexpr std::int32_t previous_vertical = 13;
constexpr std::int32_t next_vertical = 14;
constexpr std::int32_t page_number = 20;

// Position i holds the key setting of cell i, as pointers to members, so the keys are read from
// whichever config is passed in. The array needs as many keys as a page has cells, or the last
// cells have no key.
constexpr std::array<engine::KeyboardShortcut HotkeysConfig::*, 8> slot_hotkeys = {
    &HotkeysConfig::hotbar_1, &HotkeysConfig::hotbar_2, &HotkeysConfig::hotbar_3, &HotkeysConfig::hotbar_4,
    &HotkeysConfig::hotbar_5, &HotkeysConfig::hotbar_6, &HotkeysConfig::hotbar_7, &HotkeysConfig::hotbar_8,
};

// The first hotbar key pressed this frame, consumed; none while a text field has the keyboard.
std::optional<std::size_t> pressed_slot_hotkey(engine::GuiContext& gui, const HotkeysConfig& hotkeys) {
    if (gui.wants_keyboard_input()) {
        return std::nullopt;
    }
    // The lowest cell wins when two keys are pressed in one frame. The search stops there, so the
    // second shortcut is not consumed.
    for (std::size_t i = 0; i < slot_hotkeys.size(); ++i) {
        const engine::KeyboardShortcut& shortcut = hotkeys.*slot_hotkeys[i];
        if (gui.consume_shortcut(shortcut.modifiers, shortcut.key)) {
            return i;
        }
    }
    return std::nullopt;
}

// Moves widget 10 (a button) and widget 20 (an image) to their places in the layout.
void place_layout_widgets(Dialog& dialog, bool vertical) {
    // A layout without the widget, or with another kind of widget under this id, is left as it is.
    // The new place is written into the dialog itself and so lasts until the next layout change.
    if (Widget* widget = dialog.get_widget_mut(layout_button)) {
        if (auto* button = std::get_if<Button>(&widget->kind)) {
            button->x = vertical ? 17.0f : 377.0f;
            button->y = vertical ? 377.0f : 27.0f;
        }
    }
    if (Widget* widget = dialog.get_widget_mut(page_number)) {
        if (auto* image = std::get_if<Image>(&widget->kind)) {
            image->x = vertical ? 21.0f : 19.0f;
            image->y = vertical ? 20.0f : 24.0f;
        }
    }
}

// Puts the page's digit into the number widget. Pages count from 0 but sprite names from 1, so
// page 0 takes UI21_NUMBER_1 and page 3 takes UI21_NUMBER_4.
void show_page_number(Dialog& dialog, const UiResources& ui, std::size_t page) {
    if (Widget* widget = dialog.get_widget_mut(page_number)) {
        if (auto* image = std::get_if<Image>(&widget->kind)) {
            image->sprite = ui.get_sprite(0, fmt::format("UI21_NUMBER_{}", page + 1));
        }
    }
}

// What a cell needs besides its own index. The references are valid for one call of the system
// only; `hotbar` is the system's local copy, not the component, and `commands` is a local list
// that is sent after drawing.
struct HotbarFrame {
    vosk_game_common::Hotbar& hotbar;
    const Cooldowns* cooldowns;
    const vosk_game_common::Equipment& equipment;
    const vosk_game_common::Inventory& inventory;
    const vosk_game_common::SkillList& skill_list;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    UiStateDragAndDrop& drag;
    std::vector<Event>& commands;
};

// Resolves the entry to an item or skill, draws the cell, then handles use, tooltip and drop in
// turn. The drop comes last since an exchange changes the entries.
void ui_add_hotbar_slot(engine::GuiContext& gui, engine::Vec2 at, std::size_t page, std::size_t index, HotbarFrame& f,
                        bool hotkey_pressed) {
    // A copy, so the pointers taken into it below stay valid when a drop clears the entry in
    // `f.hotbar`.
    const std::optional<HotbarSlot> entry = f.hotbar.pages[page][index];
    const DragAndDropId id{DragAndDropId::Hotbar{page, index}};
    std::optional<DragAndDropId> dropped;
    std::optional<vosk_game_common::Item> item;
    std::optional<vosk_data::SkillId> skill;
    // Both pointers are null for an empty cell and for other kinds of entry; such a cell takes the
    // item path below with a null item.
    const auto* item_entry = entry ? std::get_if<HotbarSlot::Inventory>(&entry->value) : nullptr;
    const auto* skill_entry = entry ? std::get_if<HotbarSlot::Skill>(&entry->value) : nullptr;
    if (item_entry != nullptr) {
        // An entry names a slot, not an item, so the cell shows whatever that slot holds now and
        // is empty when the slot is.
        item = get_item(f.equipment, f.inventory, item_entry->item_slot);
    } else if (skill_entry != nullptr) {
        skill = f.skill_list.get_skill(skill_entry->skill_slot);
    }
    // The kind of entry decides, not whether the skill was found: a skill entry whose slot is
    // empty still becomes a skill cell, with no skill in it.
    DragAndDropSlot slot = skill_entry != nullptr
                               ? DragAndDropSlot::with_skill(id, skill, f.cooldowns, f.game_data, f.ui,
                                                             hotbar_drag_accepts, f.drag, dropped, item_cell_size)
                               : DragAndDropSlot::with_item(id, item ? &*item : nullptr, f.cooldowns, f.game_data, f.ui,
                                                            hotbar_drag_accepts, f.drag, dropped, item_cell_size);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    const engine::Response response = slot.add(gui);
    // The command names the page and cell rather than their content, and is queued for an empty
    // cell too.
    if (hotkey_pressed || response.double_clicked) {
        f.commands.push_back(Event{Event::UseHotbar{page, index}});
    }
    if (item) {
        show_item_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *item);
    } else if (skill) {
        const SkillTooltipType detail =
            gui.pointer_down(engine::MouseButton::Right) ? SkillTooltipType::Detailed : SkillTooltipType::Simple;
        show_skill_cell_tooltip(gui, response, f.game_data, f.tooltip_player, *skill, detail);
    }
    if (dropped) {
        // For an item or skill the result is one command, for an exchange two. Their order is kept
        // up to the final send.
        for (Event& event : hotbar_drop(f.hotbar, page, index, *dropped)) {
            f.commands.push_back(std::move(event));
        }
    }
}

} // namespace

// Cells are 41 points apart from 39 on, with an extra gap after the fourth. Cell 4 in a row is at
// 39 + 164 + 9 = 212, so (212, 20); cell 7 in a column is at 39 + 287 + 10 = 336, so (2, 336).
engine::Vec2 hotbar_slot_position(std::size_t index, bool vertical) noexcept {
    const float step = 39.0f + 41.0f * static_cast<float>(index);
    if (vertical) {
        return {2.0f, step + (index >= 4 ? 10.0f : 0.0f)};
    }
    return {step + (index >= 4 ? 9.0f : 0.0f), 20.0f};
}

// Tries the dropped id as an item, then as a skill, then as another hotbar cell. The first two
// leave `hotbar` untouched. `page` and `index` are used unchecked in the exchange, so the caller
// must pass a cell that exists.
std::vector<PlayerCommandEvent> hotbar_drop(vosk_game_common::Hotbar& hotbar, std::size_t page, std::size_t index,
                                            const DragAndDropId& dropped) {
    if (const vosk_game_common::ItemSlot* item = dragged_item_slot(dropped)) {
        return {Event{Event::SetHotbar{page, index, HotbarSlot{HotbarSlot::Inventory{*item}}}}};
    }
    if (const auto* skill = std::get_if<DragAndDropId::Skill>(&dropped.value)) {
        return {Event{Event::SetHotbar{page, index, HotbarSlot{HotbarSlot::Skill{skill->skill_slot}}}}};
    }
    const auto* other = std::get_if<DragAndDropId::Hotbar>(&dropped.value);
    // A cell dropped on itself must do nothing: the first exchange below would take its entry and
    // the second would find none, so the last command would clear the cell. The bounds are tested
    // before the other cell's indices reach the arrays.
    if (other == nullptr || (other->page == page && other->index == index) ||
        other->page >= vosk_game_common::hotbar_page_count || other->index >= vosk_game_common::hotbar_page_size) {
        return {};
    }
    // With A in cell 2 and B in cell 5, dropping 5 on 2 sends "5 gets A", then "2 gets B". If cell
    // 2 was empty, cell 5 is set to empty and the exchange becomes a move.
    std::optional<HotbarSlot> mine = std::exchange(hotbar.pages[page][index], std::nullopt);
    std::optional<HotbarSlot> theirs = std::exchange(hotbar.pages[other->page][other->index], std::nullopt);
    return {Event{Event::SetHotbar{other->page, other->index, std::move(mine)}},
            Event{Event::SetHotbar{page, index, std::move(theirs)}}};
}

// Static, as the default initialiser of `window` calls it while the state is still being built.
DialogWindow UiStateHotBar::hotbar_window() {
    DialogWindow window;
    window.title = "Hot Bar";
    window.placement = WindowPlacement::initial(engine::Vec2{0.5f, 1.0f}, engine::Vec2{0.0f});
    window.dialog = DialogInstance("DLGQUICKBAR.XML");
    return window;
}

void ui_hotbar_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateHotBar> state,
                      engine::Write<UiStateDragAndDrop> drag, engine::EventOut<UiSoundEvent> sounds,
                      HotbarPlayerQuery players, PlayerTooltipQuery tooltip_players,
                      engine::EventOut<PlayerCommandEvent> commands, engine::MaybeRead<GameData> game_data,
                      engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                      engine::MaybeRead<Config> config) {
    if (!ui || !game_data || !gui->in_frame()) {
        return;
    }
    Dialog* dialog = state->window.dialog.get_mut(*dialogs, *ui);
    if (dialog == nullptr) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    auto [hotbar, cooldowns, equipment, inventory, skill_list] = *player;
    const std::optional<PlayerTooltipRow> tooltip_player = player_tooltip_row(tooltip_players);
    // Read only after the checks above, so a key press is not consumed in a frame that draws no
    // hotbar.
    const std::optional<std::size_t> hotkey = pressed_slot_hotkey(*gui, config ? config->hotkeys : HotkeysConfig{});
    // The page drawn in this frame. It stays fixed while clicks change `current_page`, and the
    // remainder keeps it a valid array index.
    const std::size_t page = state->current_page % vosk_game_common::hotbar_page_count;
    const bool vertical = state->vertical;

    std::array<std::optional<engine::Response>, 5> responses;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.visible = {{vertical_part, vertical},    {horizontal_part, !vertical},  {previous_horizontal, !vertical},
                        {next_horizontal, !vertical}, {previous_vertical, vertical}, {next_vertical, vertical}};
    // Each button writes its response through a pointer into `responses`, id 10 to element 0 up to
    // id 14 to element 4, so the array must outlive the bindings.
    for (std::int32_t id = layout_button; id <= next_vertical; ++id) {
        bindings.response.emplace_back(id, &responses[static_cast<std::size_t>(id - layout_button)]);
    }
    // Only an exchange writes the entries; reading them leaves the component unchanged.
    vosk_game_common::Hotbar entries = hotbar.get();
    std::vector<Event> sent;
    HotbarFrame frame{
        entries,    cooldowns, equipment, inventory, skill_list, tooltip_player ? &*tooltip_player : nullptr,
        *game_data, *ui,       *drag,     sent};
    (void)state->window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings&) {
        const engine::Vec2 origin = engine::area_origin(g);
        for (std::size_t i = 0; i < vosk_game_common::hotbar_page_size; ++i) {
            // An empty `hotkey` equals no index, so without a key press this is false for all
            // cells.
            ui_add_hotbar_slot(g, origin + hotbar_slot_position(i, vertical), page, i, frame, hotkey == i);
        }
    });
    // Item and skill drops leave the copy equal to the component, which is then not written.
    if (entries != hotbar.get()) {
        *hotbar = entries;
    }

    const auto was_clicked = [&](std::int32_t id) {
        return engine::clicked(responses[static_cast<std::size_t>(id - layout_button)]);
    };
    const std::size_t page_count = vosk_game_common::hotbar_page_count;
    if (was_clicked(next_horizontal) || was_clicked(next_vertical)) {
        state->current_page = (state->current_page + 1) % page_count;
    }
    if (was_clicked(previous_horizontal) || was_clicked(previous_vertical)) {
        // Adding the page count before subtracting keeps the unsigned value from wrapping below
        // zero: with four pages, page 0 goes to (0 + 4 - 1) % 4 = 3.
        state->current_page = (state->current_page + page_count - 1) % page_count;
    }
    if (was_clicked(layout_button)) {
        state->vertical = !state->vertical;
        place_layout_widgets(*dialog, state->vertical);
    }
    // The digit is replaced only when the page has changed; otherwise the dialog keeps the one it
    // has.
    if (state->current_page != page) {
        show_page_number(*dialog, *ui, state->current_page);
    }
    for (Event& event : sent) {
        commands.send(std::move(event));
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_hotbar_system)
