/*
 * Draws the clan-founding window from a dialog layout and turns its clicks into stored choices, a
 * message box or a server request. The system lets an open event set create_clan_open, then builds
 * a PickerFrame for each part of the mark and binds it along with the text fields and button
 * responses. While the window is shown, the table callbacks record a clicked picture and the
 * preview draws the stored mark. Clicks are acted on afterwards: picks go into the persistent
 * state, and missing_input must pass before anything is sent.
 */
#include "src/ui/social/ui_create_clan_system.hpp"

#include <optional>
#include <string_view>

#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"

namespace vosk_client {

namespace {

// Widget ids, which must agree with the layout: a binding finds its widget by this number alone.
constexpr std::int32_t create_button = 10;
constexpr std::int32_t create_clan_close_button = 11;
constexpr std::int32_t other_close_button = 12;
constexpr std::int32_t name_edit = 20;
constexpr std::int32_t description_edit = 21;
constexpr std::int32_t foreground_table = 30;
constexpr std::int32_t background_table = 40;
constexpr engine::Vec2 mark_cell_size{20.0f, 20.0f};
constexpr engine::Vec2 preview_at{186.0f, 162.0f};

// What a picker does in one frame: which sheet, its grid, its scroll row, and the picture chosen by
// a click.
struct PickerFrame {
    UiSpriteSheetType sheet;
    ClanMarkPicker picker;
    // Points into the persistent state, so the scroll position outlives this one-frame struct.
    std::int32_t* scroll;
    std::optional<std::int32_t> clicked_picture;
};

// The table numbers the cells of the visible page, and the scroll counts whole rows: with 7
// columns, scroll row 2 and cell 3 give picture 2 * 7 + 3 = 17.
std::int32_t picture_in_cell(const PickerFrame& p, std::int32_t cell) {
    return *p.scroll * p.picker.columns + cell;
}

engine::Response draw_cell(engine::GuiContext& gui, const UiResources& ui, PickerFrame& p, std::int32_t cell) {
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const engine::Rect rect = engine::Rect::from_min_size(engine::Vec2{cursor.x, cursor.y}, mark_cell_size);
    // Takes the cell's space in the ImGui layout; the click area is then reserved over the same
    // rectangle.
    ImGui::Dummy(ImVec2(mark_cell_size.x, mark_cell_size.y));
    const engine::Response response = engine::reserve(gui, "cell", rect, engine::Sense::Click);
    const std::int32_t picture = picture_in_cell(p, cell);
    if (engine::Painter(gui).is_visible(rect) && picture >= 0) {
        if (const auto sprite = ui.get_sheet_sprite(p.sheet, static_cast<std::size_t>(picture))) {
            sprite->draw_stretched(gui, rect);
        }
    }
    // An empty cell (past the sheet's last picture) offers nothing to choose.
    if (response.clicked && picture >= 0 && static_cast<std::size_t>(picture) < p.picker.pictures) {
        p.clicked_picture = picture;
    }
    return response;
}

// The cell callback keeps references to ui and p, so both must outlive the bindings. The scroll
// bar writes straight through p.scroll.
void bind_picker(DataBindings& bindings, std::int32_t table_id, const UiResources& ui, PickerFrame& p) {
    bindings.table.emplace_back(table_id,
                                TableBinding{nullptr, [&ui, &p](engine::GuiContext& g, std::int32_t cell, std::int32_t,
                                                                std::int32_t) { return draw_cell(g, ui, p, cell); }});
    bindings.scroll.emplace_back(table_id, ScrollBinding{p.scroll, 0, p.picker.scroll_end(), p.picker.page_rows});
}

// The background comes first in the list so that the foreground lands on top of it. A negative
// picture is skipped before the cast to an unsigned index would turn it into a huge one.
void draw_preview(engine::GuiContext& gui, const UiResources& ui, const UiStateCreateClan& s) {
    const engine::Vec2 at = engine::area_origin(gui) + preview_at;
    for (const auto& [sheet, picture] : {std::pair{UiSpriteSheetType::ClanBack, s.mark_background},
                                         std::pair{UiSpriteSheetType::ClanCenter, s.mark_foreground}}) {
        if (picture < 0) {
            continue;
        }
        if (const auto sprite = ui.get_sheet_sprite(sheet, static_cast<std::size_t>(picture))) {
            sprite->draw(gui, at);
        }
    }
}

// The client string of the first missing input, or none when the request is complete.
std::optional<std::string_view> missing_input(const UiStateCreateClan& s, const vosk_data::ClientStrings* strings) {
    // Without client strings the text is empty, but the caller still gets a value, so an
    // incomplete request is held back either way.
    const auto text = [&](std::string_view vosk_data::ClientStrings::*field) {
        return strings != nullptr ? strings->*field : std::string_view{};
    };
    if (s.name.empty()) {
        return text(&vosk_data::ClientStrings::text_348);
    }
    if (s.description.empty()) {
        return text(&vosk_data::ClientStrings::text_78);
    }
    // Picture 0 can be clicked like the others, but it counts as no choice, so picking it for
    // either part blocks the request.
    if (s.mark_background == 0 || s.mark_foreground == 0) {
        return text(&vosk_data::ClientStrings::text_58);
    }
    return std::nullopt;
}

} // namespace

// Rounds the row count up: 50 pictures in 7 columns give 56 / 7 = 8 rows, so the end is 9. The
// signed 64-bit type matters for an empty sheet, where 0 - 1 + 7 = 6 gives 0 rows and an end of 1
// instead of wrapping around. Columns must be at least 1.
std::int32_t ClanMarkPicker::scroll_end() const noexcept {
    const std::int64_t rows = (static_cast<std::int64_t>(pictures) - 1 + columns) / columns;
    return static_cast<std::int32_t>(rows + 1);
}

ClanMarkPicker clan_mark_picker(const Dialog& dialog, std::int32_t table_id, const UiResources& ui,
                                UiSpriteSheetType sheet) {
    ClanMarkPicker picker;
    const Widget* widget = dialog.get_widget(table_id);
    // A missing widget, or one that is not a table, leaves the struct's default grid in place.
    if (const Table* table = widget != nullptr ? widget->as<Table>() : nullptr) {
        picker.columns = table->column_count >= 1 ? table->column_count : 7;
        picker.page_rows = table->extent;
    }
    const auto& loaded = ui.sprite_sheets[static_cast<std::size_t>(sheet)];
    // A sheet that is not loaded counts 0 pictures, which makes draw_cell ignore clicks on all
    // cells.
    picker.pictures = loaded ? loaded->sprites.size() : 0;
    return picker;
}

DialogWindow UiStateCreateClan::create_clan_window() {
    DialogWindow window;
    window.title = "Create Clan";
    window.dialog = DialogInstance("DLGORGANIZECLAN.XML");
    return window;
}

void ui_create_clan_system(engine::Persistent<UiStateCreateClan> state, engine::Write<UiStateWindows> windows,
                           engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                           engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                           engine::EventIn<ClanDialogEvent> clan_dialog_events,
                           engine::EventOut<MessageBoxEvent> message_boxes,
                           engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data) {
    UiStateCreateClan& s = *state;
    const Dialog* dialog = ui ? s.window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !gui->in_frame()) {
        return;
    }
    bool opened = false;
    for (const ClanDialogEvent event : clan_dialog_events.read()) {
        opened = opened || event == ClanDialogEvent::Open;
    }
    // An open event that arrives while the window is already up changes nothing, and what was
    // typed stays.
    if (opened && !windows.get().create_clan_open) {
        windows->create_clan_open = true;
    }
    if (!windows.get().create_clan_open) {
        return;
    }

    // Both frames are rebuilt on each run, so clicked_picture starts empty and holds a click of
    // this run alone.
    PickerFrame foreground{UiSpriteSheetType::ClanCenter,
                           clan_mark_picker(*dialog, foreground_table, *ui, UiSpriteSheetType::ClanCenter),
                           &s.mark_foreground_scroll, std::nullopt};
    PickerFrame background{UiSpriteSheetType::ClanBack,
                           clan_mark_picker(*dialog, background_table, *ui, UiSpriteSheetType::ClanBack),
                           &s.mark_background_scroll, std::nullopt};
    // These receive the responses through their addresses in the bindings, so they must live until
    // the window has been shown.
    std::optional<engine::Response> create;
    std::optional<engine::Response> close;
    std::optional<engine::Response> other_close;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.response.emplace_back(create_button, &create);
    bindings.response.emplace_back(create_clan_close_button, &close);
    bindings.response.emplace_back(other_close_button, &other_close);
    bindings.text.emplace_back(name_edit, &s.name);
    bindings.text.emplace_back(description_edit, &s.description);
    bind_picker(bindings, foreground_table, *ui, foreground);
    bind_picker(bindings, background_table, *ui, background);
    (void)s.window.show(*gui, *dialogs, *ui, nullptr, bindings,
                        [&](engine::GuiContext& g, DataBindings&) { draw_preview(g, *ui, s); });
    // Stored after the window is drawn, so the preview shows a new pick from the next frame on.
    if (foreground.clicked_picture) {
        s.mark_foreground = *foreground.clicked_picture;
    }
    if (background.clicked_picture) {
        s.mark_background = *background.clicked_picture;
    }

    if (engine::clicked(create)) {
        const vosk_data::ClientStrings* strings = game_data ? game_data->client_strings.get() : nullptr;
        if (const std::optional<std::string_view> missing = missing_input(s, strings)) {
            message_boxes.send(MessageBoxEvent{std::string(*missing), true});
        } else {
            using vosk_game_common::ClanMark;
            // Past missing_input both pictures are above 0: they start at 1, and draw_cell records
            // no negative one. The window is not closed here.
            send_server_message(game_connection,
                                vosk_game_common::ClientMessage{vosk_game_common::client_message::ClanCreate{
                                    s.name, s.description,
                                    ClanMark{ClanMark::Premade{static_cast<std::uint16_t>(s.mark_background),
                                                               static_cast<std::uint16_t>(s.mark_foreground)}}}});
        }
    }
    // Clears the flag alone; name, description and mark stay in the state and are there again at
    // the next opening.
    if (engine::clicked(close) || engine::clicked(other_close)) {
        windows->create_clan_open = false;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_create_clan_system)
