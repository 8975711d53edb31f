/*
 * Draws the quest list window and applies its clicks. Each run counts the player's filled quest
 * slots, binds the list, scroll bar and buttons to the window's state, and shows the window, whose
 * callbacks draw the rows and then the selected quest's details. Rows, selection and details all
 * number quests by filled slot through nth_active_quest, so they have to keep agreeing on that
 * count. Clicks are handled after the window is drawn, so folding the list or moving the detail
 * pane shows from the next run on.
 */
#include "src/ui/quests/ui_quest_list_system.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "src/ui/widgets/widget_area.hpp"

namespace vosk_client {

namespace {

using vosk_game_common::ActiveQuest;
using vosk_game_common::QuestState;

// The height is also the distance between rows in draw_row.
constexpr engine::Vec2 row_size{174.0f, 24.0f};
constexpr engine::Color32 selected_colour{255, 255, 0, 255};
constexpr engine::Color32 name_colour{255, 255, 0, 255};
constexpr float row_font_size = 14.0f;
constexpr engine::Vec2 name_offset{43.0f, 38.0f};
// The sixth cell stands at 211, not on the 41-point step of the first five.
constexpr std::array<engine::Vec2, vosk_game_common::active_quest_item_count> item_cells = {{
    {10.0f, 176.0f},
    {51.0f, 176.0f},
    {92.0f, 176.0f},
    {133.0f, 176.0f},
    {174.0f, 176.0f},
    {211.0f, 176.0f},
}};
// The time line stands below the item cells, 40 points in.
constexpr engine::Vec2 time_offset{40.0f, 176.0f + 40.0f + 3.5f};
// One world clock tick is counted as ten seconds in quest_time_left.
constexpr std::int64_t seconds_per_tick = 10;

ImVec4 imgui_colour(engine::Color32 c) {
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Null without a quest database; callers then leave out the name and description.
const vosk_data::QuestData* quest_record(const GameData& game_data, const ActiveQuest& quest) {
    return game_data.quest_database ? game_data.quest_database->get_quest(quest.quest_id) : nullptr;
}

engine::Response draw_row(engine::GuiContext& gui, const QuestState& quests, const GameData& game_data,
                          std::int32_t first_row, std::int32_t index, bool selected) {
    // The list widget hands over the row's index among all quests; rows stand 24 points apart from
    // the first one shown.
    const engine::Vec2 origin = engine::area_origin(gui);
    // With the list scrolled to row 3, quest 5 is drawn at 24 × (5 − 3) = 48 points below the
    // content origin.
    const engine::Rect rect = engine::Rect::from_min_size(
        origin + engine::Vec2{0.0f, row_size.y * static_cast<float>(index - first_row)}, row_size);
    // The row is reserved before the record is looked up, so a quest without a record is a blank
    // row that can still be clicked. The index in the id keeps the rows apart.
    const engine::Response response =
        engine::reserve(gui, widget_gui_id("quest_row", index), rect, engine::Sense::Click);
    const ActiveQuest* quest = nth_active_quest(quests, index);
    const vosk_data::QuestData* record = quest != nullptr ? quest_record(game_data, *quest) : nullptr;
    if (record != nullptr) {
        engine::LayoutJob job;
        job.append(std::string(record->name),
                   engine::TextFormat{engine::FontFamily::proportional(), row_font_size,
                                      selected ? selected_colour : engine::Color32::white()});
        engine::paint_galley(gui, engine::layout_text(gui, std::move(job)), rect.min + engine::Vec2{28.0f, 4.0f});
    }
    return response;
}

// The detail pane's rectangle: pane 200 when there is one, else the content drawn so far.
engine::Rect detail_rect(engine::GuiContext& gui, const Dialog& dialog) {
    // A missing widget and a widget of another type are treated alike, and both take the fallback
    // below.
    const Widget* widget = dialog.get_widget(200);
    if (const Pane* pane = widget != nullptr ? widget->as<Pane>() : nullptr) {
        return widget_rect(gui, pane->x, pane->y, pane->offset_x, pane->offset_y, pane->width, pane->height);
    }
    // The fallback reads ImGui's current window directly, so the context is activated first.
    // CursorMaxPos is the furthest point drawn so far, in screen coordinates, and comes from
    // imgui_internal.h.
    gui.activate();
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    const engine::Vec2 origin = engine::area_origin(gui);
    return engine::Rect{origin, engine::Vec2{window->DC.CursorMaxPos.x, window->DC.CursorMaxPos.y}};
}

// Listbox 30 only lends its position and size; the text itself goes into an ImGui child window
// there, which scrolls when the text is longer. Without that widget no description is drawn.
void draw_description(const Dialog& dialog, engine::Vec2 top_left, std::string_view description) {
    const Widget* widget = dialog.get_widget(30);
    const Listbox* list = widget != nullptr ? widget->as<Listbox>() : nullptr;
    if (list == nullptr) {
        return;
    }
    const engine::Vec2 at = top_left + engine::Vec2{list->x + list->offset_x, list->y + list->offset_y};
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    if (ImGui::BeginChild("quest_description", ImVec2(list->width, list->height), false,
                          ImGuiWindowFlags_NoBackground)) {
        // A wrap position of 0 means the right edge of the child window.
        ImGui::PushTextWrapPos(0.0f);
        // Passing the end pointer matters because a string_view need not be null-terminated, and
        // the unformatted call keeps percent signs in the text literal.
        ImGui::TextUnformatted(description.data(), description.data() + description.size());
        ImGui::PopTextWrapPos();
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
}

// Borrowed inputs for draw_details, valid only during one run of the system. The pointers may be
// null: without a player row the tooltip gets none, and without a world time no time line is
// drawn.
struct DetailSources {
    const QuestState& quests;
    std::int32_t selected_index;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    const WorldTime* world_time;
};

void draw_details(engine::GuiContext& gui, const Dialog& dialog, const DetailSources& s) {
    // The stored selection is not adjusted when quests go away, so it may point past the last one;
    // the pane then stays empty.
    const ActiveQuest* quest = nth_active_quest(s.quests, s.selected_index);
    if (quest == nullptr) {
        return;
    }
    const engine::Rect detail = detail_rect(gui, dialog);
    const engine::Vec2 top_left = detail.min;
    const engine::Vec2 origin = engine::area_origin(gui);
    // Only the name and description need the record. Item cells and the time line come from the
    // quest itself and are drawn without it.
    if (const vosk_data::QuestData* record = quest_record(s.game_data, *quest)) {
        (void)child_area(gui, "quest_name", detail.translate(name_offset), [&] {
            // The precision argument limits the output to the name's length, and the fixed format
            // string keeps percent signs in a name from being interpreted.
            ImGui::TextColored(imgui_colour(name_colour), "%.*s", static_cast<int>(record->name.size()),
                               record->name.data());
        });
        draw_description(dialog, top_left, record->description);
    }
    for (std::size_t i = 0; i < item_cells.size(); ++i) {
        // ui_add_quest_item_slot adds the content origin again, so it is taken off here. With the
        // origin at (100, 100) and the pane at (100, 271), cell 1 is passed as (51, 347) and lands
        // at (151, 447).
        const engine::Vec2 at = top_left - origin + item_cells[i];
        const auto& item = quest->items[i];
        // All six cells use the same area name, "quest_item"; the pushed index tells them apart.
        ImGui::PushID(static_cast<int>(i));
        ui_add_quest_item_slot(gui, at.x, at.y, s.tooltip_player, item ? &*item : nullptr, s.game_data, s.ui);
        ImGui::PopID();
    }
    if (quest->expire_time && s.world_time != nullptr) {
        // Without client strings an expired quest gets an empty line.
        const std::string_view expired =
            s.game_data.client_strings ? s.game_data.client_strings->text_14 : std::string_view{};
        const std::string text = quest_time_left(*quest->expire_time, *s.world_time, expired);
        const engine::Vec2 at = top_left + time_offset;
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
        ImGui::TextUnformatted(text.c_str());
    }
}

} // namespace

// Also the default initialiser of the state's window, so a new state already has its title and
// layout file.
DialogWindow UiStateQuestList::quest_list_window() {
    DialogWindow window;
    window.title = "Quest List";
    window.dialog = DialogInstance("DLGQUEST.XML");
    return window;
}

const ActiveQuest* nth_active_quest(const QuestState& quests, std::int64_t n) noexcept {
    if (n < 0) {
        return nullptr;
    }
    for (const auto& slot : quests.active_quests) {
        // The counter drops only on filled slots, since the && skips the decrement for empty ones.
        // With slots A, empty, C, n = 1 passes over A, ignores the gap and returns C.
        if (slot && n-- == 0) {
            return &*slot;
        }
    }
    return nullptr;
}

std::string quest_time_left(vosk_data::WorldTicks expire_time, const WorldTime& now, std::string_view expired_text) {
    // Tested before the subtraction below, so the difference is at least one tick.
    if (expire_time.get() <= now.ticks.get()) {
        return std::string(expired_text);
    }
    const std::int64_t ticks_left = static_cast<std::int64_t>(expire_time.get() - now.ticks.get());
    // Whole seconds of (ticks left × 10 s − the time since the tick), counted in seconds: in the
    // nanoseconds of the time since the tick, an expiry of billions of ticks would not fit. A frame
    // longer than the time left shows zero rather than a negative time.
    const std::int64_t left = std::max<std::int64_t>(
        0, ticks_left * seconds_per_tick - std::chrono::ceil<std::chrono::seconds>(now.since_last_tick).count());
    // The time since the tick was rounded up so that the result rounds down. With 400 ticks left
    // and 3.2 s since the last one, 4000 − 4 = 3996 s prints as "01:06:36".
    return fmt::format("{:02}:{:02}:{:02}", left / 3600, (left % 3600) / 60, left % 60);
}

// Draws the cell even for a null item, which then has no tooltip. The caller must push a distinct
// ImGui id when drawing several cells.
void ui_add_quest_item_slot(engine::GuiContext& gui, float x, float y, const PlayerTooltipRow* tooltip_player,
                            const vosk_game_common::Item* item, const GameData& game_data, const UiResources& ui) {
    constexpr engine::Vec2 size{40.0f, 40.0f};
    UiStateDragAndDrop drag; // private to the cell: nothing is dragged to or from it
    std::optional<DragAndDropId> dropped;
    const engine::Vec2 at = engine::area_origin(gui) + engine::Vec2{x, y};
    engine::Response response;
    (void)child_area(gui, "quest_item", engine::Rect::from_min_size(at, size), [&] {
        // The slot gets an undraggable id and a filter that refuses every drop, so `drag` and
        // `dropped` only satisfy its interface.
        DragAndDropSlot cell = DragAndDropSlot::with_item(
            DragAndDropId{DragAndDropId::NotDraggable{}}, item, nullptr, game_data, ui,
            [](const DragAndDropId&) { return false; }, drag, dropped, size);
        response = cell.add(gui);
    });
    // The response is carried out of the cell's area, so the tooltip is drawn after that 40 by 40
    // area has ended.
    if (item != nullptr && response.hovered) {
        TooltipUi tooltip;
        ui_add_item_tooltip(tooltip, game_data, tooltip_player, *item);
        // Placed 16 points right of and below the pointer, or of the cell's lower right corner
        // when there is no pointer position.
        draw_tooltip(gui, "__tooltip", gui.pointer_position().value_or(response.rect.max) + engine::Vec2{16.0f, 16.0f},
                     tooltip);
    }
}

void ui_quest_list_system(engine::Persistent<UiStateQuestList> state, engine::Write<engine::GuiContext> gui,
                          engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                          QuestListPlayerQuery players, PlayerTooltipQuery tooltip_players,
                          engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                          engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<WorldTime> world_time) {
    // The layout lookup needs the UI resources, hence the check first. Nothing below runs until
    // the layout, the game data and an open GUI frame are all there.
    Dialog* dialog = ui ? state->window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !game_data || !gui->in_frame()) {
        return;
    }
    const auto found = players.single();
    if (!found) {
        return;
    }
    const QuestState& quests = *found;
    const std::optional<PlayerTooltipRow> tooltip_row = player_tooltip_row(tooltip_players);

    const Widget* list = dialog->get_widget(20);
    const ZListbox* rows = list != nullptr ? list->as<ZListbox>() : nullptr;
    // The number of rows shown at once comes from the layout; 1 stands in when widget 20 is
    // missing or not a ZListbox.
    const std::int32_t page_size = rows != nullptr ? rows->extent : 1;
    // Filled slots only, to match nth_active_quest: gaps between quests take no row and do not
    // lengthen the scroll range.
    const auto quest_count = static_cast<std::int32_t>(
        std::ranges::count_if(quests.active_quests, [](const auto& slot) { return slot.has_value(); }));

    // Read without marking the flags changed; only a click writes them.
    UiStateWindows flags = windows.get();
    const bool collapsed = state->list_collapsed;
    // A copy taken before the window is shown, because the scroll binding below has a pointer to
    // scroll_index and rows are placed relative to this value.
    const std::int32_t first_row = state->scroll_index;
    // The bindings hold pointers to these three while the window is shown; they are read
    // afterwards, and one left empty means no click.
    std::optional<engine::Response> close;
    std::optional<engine::Response> collapse;
    std::optional<engine::Response> expand;
    DataBindings bindings;
    bindings.sound = sounds;
    // The list, its companion widget 21 and the fold button show only while unfolded, and button
    // 114 only while folded, so one of the two buttons is always offered.
    for (const std::int32_t id : {21, 20, 113}) {
        bindings.visible.emplace_back(id, !collapsed);
    }
    bindings.visible.emplace_back(114, collapsed);
    bindings.scroll.emplace_back(20, ScrollBinding{&state->scroll_index, 0, quest_count, page_size});
    bindings.zlist.emplace_back(
        20, ZListBinding{&state->selected_index, [&](engine::GuiContext& g, std::int32_t index, bool selected) {
                             return draw_row(g, quests, *game_data, first_row, index, selected);
                         }});
    bindings.response.emplace_back(10, &close);
    bindings.response.emplace_back(113, &collapse);
    bindings.response.emplace_back(114, &expand);

    // The selected index is a placeholder here; the content callback replaces it with the one held
    // by the list's binding.
    const DetailSources sources{quests,     0,   tooltip_row ? &*tooltip_row : nullptr,
                                *game_data, *ui, world_time ? &*world_time : nullptr};
    (void)state->window.show(*gui, *dialogs, *ui, &flags.quest_list_open, bindings,
                             [&](engine::GuiContext& g, DataBindings& b) {
                                 DetailSources s = sources;
                                 s.selected_index = b.get_zlist_selected_index(20).value_or(0);
                                 draw_details(g, *dialog, s);
                             });

    // Changes the local copy only. The window was given a pointer to the same flag, so a change
    // made there is kept and both are stored together at the end.
    if (engine::clicked(close)) {
        flags.quest_list_open = false;
    }
    // The pane is moved in the layout itself. detail_rect reads the same pane, so the name, items
    // and time line follow it without further changes. If widget 200 is no pane, only the folded
    // flag changes.
    Widget* pane = dialog->get_widget_mut(200);
    if (engine::clicked(collapse)) {
        state->list_collapsed = true;
        if (Pane* p = pane != nullptr ? pane->as<Pane>() : nullptr) {
            // Folding moves the pane from 171 to 56, that is 115 points up into the space of the
            // hidden list.
            p->y = quest_pane_collapsed_y;
        }
    }
    if (engine::clicked(expand)) {
        state->list_collapsed = false;
        if (Pane* p = pane != nullptr ? pane->as<Pane>() : nullptr) {
            p->y = quest_pane_expanded_y;
        }
    }
    // Compares all flags with the stored ones, so a run without a change never writes the shared
    // resource.
    if (flags != windows.get()) {
        *windows = flags;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_quest_list_system)
