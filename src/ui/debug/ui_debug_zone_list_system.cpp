/*
 * Keeps the ids of the zones that pass a name filter in persistent state and draws them as a
 * table, fetching each entry again by id when its row is drawn. Editing the filter makes
 * draw_controls report a refresh, which feeds the decision to run debug_zone_ids again before the
 * table is drawn. The row button depends on the app state: the zone viewer sends a load event
 * inside the client, while the game sends a chat command to the server.
 */
#include "src/ui/debug/ui_debug_zone_list_system.hpp"

#include <array>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "src/resources/send_server_message.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/debug_window_placement.hpp"

namespace vosk_client {

namespace {

// Reports filter edits alone. The despawn box does not affect which zones are listed, so toggling
// it asks for no rebuild.
bool draw_controls(UiStateDebugZoneList& state, AppState app_state) {
    if (!begin_debug_controls("zone_list_controls_grid")) {
        return false;
    }
    debug_control_label("Zone Name Filter:");
    const bool refresh = ImGui::InputText("##zone_name_filter", &state.name_filter);
    // Outside the zone viewer the box is hidden, but its value stays in the state.
    if (app_state == AppState::ZoneViewer) {
        debug_control_label("Despawn other zones:");
        ImGui::Checkbox("Despawn", &state.despawn_other_zones);
    }
    ImGui::EndTable();
    return refresh;
}

} // namespace

// Ids are returned in the order the zone list yields them, and the result is empty when no name
// matches.
std::vector<vosk_data::ZoneId> debug_zone_ids(const vosk_data::ZoneList& zones, std::string_view filter) {
    const DebugListFilter matcher(filter);
    std::vector<vosk_data::ZoneId> ids;
    for (const vosk_data::ZoneListEntry* zone : zones.iter()) {
        if (matcher.matches(zone->name)) {
            ids.push_back(zone->id);
        }
    }
    return ids;
}

void ui_debug_zone_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugZoneList> state,
                               engine::Write<UiStateDebugWindows> windows, engine::EventOut<LoadZoneEvent> load_zone,
                               engine::Read<engine::Current<AppState>> app_state,
                               engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data) {
    if (!windows->debug_ui_open || !windows->zone_list_open || !gui->in_frame()) {
        return;
    }
    const AppState current = app_state->get();
    const vosk_data::ZoneList* zones = game_data->zone_list.get();
    place_debug_window(zone_list_window_place, debug_browser_window_size);
    if (ImGui::Begin("Zone List", &windows->zone_list_open, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        const bool refresh = draw_controls(*state, current);
        // An empty list is reported too, since no ids have been gathered on the first frame.
        // Without a zone list the old ids are kept.
        if (zones != nullptr && should_rebuild_debug_list(state->name_filter, refresh, state->zone_ids.empty())) {
            state->zone_ids = debug_zone_ids(*zones, state->name_filter);
        }
        const std::array<DebugTableColumn, 3> columns{{{"ID", 50.0f}, {"Name", 0.0f}, {"Action", 60.0f}}};
        if (begin_debug_table("zone_list_table", columns, debug_text_row_height)) {
            draw_debug_table_rows(state->zone_ids.size(), debug_text_row_height, [&](std::size_t row) {
                const vosk_data::ZoneId id = state->zone_ids[row];
                // An id whose zone can no longer be found leaves its row blank, with no button to
                // act on it.
                const vosk_data::ZoneListEntry* zone = zones != nullptr ? zones->get_zone(id) : nullptr;
                if (zone == nullptr) {
                    return;
                }
                debug_cell_text(0, fmt::format("{}", id.get()));
                debug_cell_text(1, std::string(zone->name));
                ImGui::TableSetColumnIndex(2);
                if (current == AppState::ZoneViewer) {
                    if (ImGui::Button("Load")) {
                        // The despawn setting is read at the press, so a later toggle does not
                        // alter an event already sent.
                        load_zone.send(LoadZoneEvent{id, state->despawn_other_zones});
                    }
                } else if (current == AppState::Game && ImGui::Button("Teleport")) {
                    // For zone 12 the chat text is "/mm 12".
                    send_server_message(game_connection,
                                        vosk_game_common::ClientMessage{
                                            vosk_game_common::client_message::Chat{fmt::format("/mm {}", id.get())}});
                }
            });
        }
    }
    // Needed even when Begin returned false for a collapsed window.
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_zone_list_system)
