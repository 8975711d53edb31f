/*
 * Lists the loaded dialogs in a filtered table and draws the one picked there. Three things last
 * between frames: the filter text, the built list of names and ids, and a weak handle to the
 * picked dialog. An edit of the filter asks for a new list from debug_dialog_entries, and a View
 * button stores the handle. The viewer runs at the end of the same call, so a pick is drawn in the
 * frame of the click.
 */
#include "src/ui/debug/ui_debug_dialog_list.hpp"

#include <algorithm>
#include <array>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/gui/gui_area.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/debug_window_placement.hpp"
#include "src/ui/widgets/data_bindings.hpp"

namespace vosk_client {

namespace {

// Draws the chosen layout alone, centred and fixed, without frame or title bar.
void show_dialog(engine::GuiContext& gui, const Dialog& dialog) {
    engine::AreaOptions options;
    options.id = "DebugDialogViewer";
    const engine::Vec2 size{dialog.width, dialog.height};
    options.fixed_size = size;
    // The point is the middle of the screen and the pivot the middle of the area: a 400 by 300
    // dialog on a 1280 by 720 screen starts at (440, 210).
    options.fixed_pos = gui.screen_size() * 0.5f;
    options.pivot = engine::Vec2(0.5f);
    (void)engine::begin_area(gui, options);
    // The bindings are local, so nothing a widget writes into them lasts until the next frame.
    DataBindings bindings;
    dialog.draw(gui, bindings, [](engine::GuiContext&, DataBindings&) {});
    engine::end_area(gui);
}

} // namespace

std::vector<std::pair<std::string, engine::AssetId>> debug_dialog_entries(const engine::Assets<Dialog>& dialogs,
                                                                          std::string_view filter) {
    const DebugListFilter matcher(filter);
    std::vector<std::pair<std::string, engine::AssetId>> entries;
    for (const auto& [id, dialog] : dialogs.iter()) {
        const std::string* path = dialogs.path_of(id);
        if (path == nullptr) {
            continue;
        }
        // The name ends before the first '#': "ui/a.xml#Main" is listed as "ui/a.xml". Without a
        // '#', find gives npos and substr keeps the whole path.
        std::string name = valid_utf8(std::string_view(*path).substr(0, path->find('#')));
        if (matcher.matches(name)) {
            entries.emplace_back(std::move(name), id);
        }
    }
    // Only the names are compared. Two labelled assets of one file have equal names and stay in
    // the order in which the iteration gave them.
    std::ranges::stable_sort(entries, {}, &std::pair<std::string, engine::AssetId>::first);
    return entries;
}

void ui_debug_dialog_list_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                 engine::Persistent<UiStateDebugDialogs> state,
                                 engine::Read<engine::Assets<Dialog>> dialogs) {
    if (!windows->debug_ui_open || !gui->in_frame()) {
        return;
    }
    if (windows->dialog_list_open) {
        place_debug_window(dialog_list_window_place, debug_browser_window_size);
        // The title bar's close button clears this flag, and the test after the window sees the
        // change in the same call.
        if (ImGui::Begin("Dialog List", &windows->dialog_list_open)) {
            bool changed = false;
            if (begin_debug_controls("dialog_list_controls_grid")) {
                debug_control_label("Dialog Path Filter:");
                changed = ImGui::InputText("##dialog_path_filter", &state->path_filter);
                ImGui::EndTable();
            }
            // When no rebuild is due, the rows built earlier stay, so an id may outlive its
            // dialog. The viewer allows for this by looking the handle up each time.
            if (should_rebuild_debug_list(state->path_filter, changed, state->dialogs.empty())) {
                state->dialogs = debug_dialog_entries(*dialogs, state->path_filter);
            }
            const std::array<DebugTableColumn, 2> columns{{{"Name", 0.0f}, {"Action", 60.0f}}};
            if (begin_debug_table("dialog_list_table", columns, debug_text_row_height)) {
                draw_debug_table_rows(state->dialogs.size(), debug_text_row_height, [&](std::size_t row) {
                    const auto& [name, id] = state->dialogs[row];
                    debug_cell_text(0, name);
                    ImGui::TableSetColumnIndex(1);
                    if (ImGui::Button("View")) {
                        state->viewed_dialog = engine::Handle<Dialog>::weak_of(id);
                    }
                });
            }
        }
        ImGui::End();
    }
    // Closing the list hides the viewer until the list is opened again.
    if (!windows->dialog_list_open || state->viewed_dialog.is_empty()) {
        return;
    }
    // The weak handle does not keep the dialog loaded, so the lookup can fail; nothing is drawn
    // then, and the choice is kept.
    if (const Dialog* dialog = dialogs->get(state->viewed_dialog)) {
        show_dialog(*gui, *dialog);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_dialog_list_system)
