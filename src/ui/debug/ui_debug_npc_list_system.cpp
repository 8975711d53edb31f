/*
 * Lists NPC records in a filtered table and acts on the chosen row. On each drawn frame the
 * controls edit the persistent state, the id list is rebuilt when needed, and the rows look their
 * records up again by id. The application state decides the action: in the game a click sends a
 * chat command built from the spawn settings, in the model viewer it rewrites the id of the
 * displayed NPCs, and in other states the action column stays empty.
 */
#include "src/ui/debug/ui_debug_npc_list_system.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "src/components/thread_rng.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/debug_window_placement.hpp"

namespace vosk_client {

namespace {

// Records whose column-27 value reaches this cannot be spawned by the server.
constexpr std::uint16_t unspawnable_marker = 900;

// The text serves both as the combo preview and as the entry label. The empty string is reached
// only by a value outside the enum.
const char* team_name(UiStateSpawnNpcTeam team) {
    switch (team) {
    case UiStateSpawnNpcTeam::Character:
        return "Character";
    case UiStateSpawnNpcTeam::Monster:
        return "Monster";
    case UiStateSpawnNpcTeam::Random:
        return "Random";
    }
    return "";
}

// Returns true when the filter text was edited in this frame, which the caller takes as a reason
// to rebuild the list. The spawn settings do not count, since they do not affect which records are
// listed. They are shown only in the game, where the spawn command uses them.
bool draw_controls(UiStateDebugNpcList& state, AppState app_state) {
    if (!begin_debug_controls("npc_list_controls_grid")) {
        return false;
    }
    debug_control_label("NPC Name Filter:");
    const bool refresh = ImGui::InputText("##npc_name_filter", &state.name_filter);
    if (app_state == AppState::Game) {
        debug_control_label("Spawn Count:");
        debug_number_field("##spawn_count", state.spawn_count, 1, 1000);
        debug_control_label("Spawn Distance:");
        // The distance is stored as an unsigned 64-bit number; this upper limit keeps it within
        // what a signed 64-bit number can hold.
        debug_number_field("##spawn_distance", state.spawn_distance, 0,
                           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
        debug_control_label("Spawn Team:");
        if (ImGui::BeginCombo("##npc_list_controls_team", team_name(state.spawn_team))) {
            for (const UiStateSpawnNpcTeam team :
                 {UiStateSpawnNpcTeam::Monster, UiStateSpawnNpcTeam::Character, UiStateSpawnNpcTeam::Random}) {
                if (ImGui::Selectable(team_name(team), state.spawn_team == team)) {
                    state.spawn_team = team;
                }
            }
            ImGui::EndCombo();
        }
    }
    // Closes the table opened by begin_debug_controls, so it must not run on the early return
    // above.
    ImGui::EndTable();
    return refresh;
}

} // namespace

// Tests every record the database iterates over and keeps only ids, not pointers. The order of the
// result is the order of that iteration.
std::vector<vosk_data::NpcId> debug_npc_ids(const vosk_data::NpcDatabase& npcs, std::string_view filter) {
    const DebugListFilter matcher(filter);
    std::vector<vosk_data::NpcId> ids;
    for (const vosk_data::NpcData* npc : npcs.iter()) {
        if (matcher.matches(npc->name)) {
            ids.push_back(npc->id);
        }
    }
    return ids;
}

// Only Random draws from the generator; the other teams leave it untouched. Both ends of the range
// are included, so a random team can never equal the fixed numbers 2 and 100.
std::uint32_t debug_spawn_team_number(UiStateSpawnNpcTeam team, std::mt19937& rng) {
    switch (team) {
    case UiStateSpawnNpcTeam::Character:
        return 2;
    case UiStateSpawnNpcTeam::Monster:
        return 100;
    case UiStateSpawnNpcTeam::Random:
        return std::uniform_int_distribution<std::uint32_t>(101, 10099)(rng);
    }
    // Reached only by a value outside the enum, which is treated like Monster.
    return 100;
}

void ui_debug_npc_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugNpcList> state,
                              engine::Write<UiStateDebugWindows> windows,
                              engine::Read<engine::Current<AppState>> app_state,
                              engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data,
                              DebugNpcQuery npcs) {
    if (!windows->debug_ui_open || !windows->npc_list_open || !gui->in_frame()) {
        return;
    }
    const AppState current = app_state->get();
    // May be null. The list is then not rebuilt and every row is skipped, but the window and its
    // controls still work.
    const vosk_data::NpcDatabase* database = game_data->npc_database.get();
    place_debug_window(npc_list_window_place, debug_browser_window_size);
    if (ImGui::Begin("NPC List", &windows->npc_list_open)) {
        const bool refresh = draw_controls(*state, current);
        // This runs before the table is drawn, so the row count below matches the list that the
        // rows index.
        if (database != nullptr && should_rebuild_debug_list(state->name_filter, refresh, state->npc_ids.empty())) {
            state->npc_ids = debug_npc_ids(*database, state->name_filter);
        }
        const std::array<DebugTableColumn, 4> columns{
            {{"ID", 50.0f}, {"Name", 0.0f}, {"Level", 50.0f}, {"Action", 60.0f}}};
        if (begin_debug_table("npc_list_table", columns, debug_text_row_height)) {
            draw_debug_table_rows(state->npc_ids.size(), debug_text_row_height, [&](std::size_t row) {
                const vosk_data::NpcId id = state->npc_ids[row];
                // Only ids are kept between frames, so the record is fetched for each drawn row;
                // an id without a record leaves its row blank.
                const vosk_data::NpcData* npc = database != nullptr ? database->get_npc(id) : nullptr;
                if (npc == nullptr) {
                    return;
                }
                debug_cell_text(0, fmt::format("{}", id.get()));
                debug_cell_text(1, std::string(npc->name));
                debug_cell_text(2, fmt::format("{}", npc->level));
                ImGui::TableSetColumnIndex(3);
                if (current == AppState::Game) {
                    // The button is enabled up to a marker of 899 and greyed out from 900. It is
                    // evaluated before the connection, so it is drawn even without one.
                    if (debug_button("Spawn", npc->marker < unspawnable_marker) && game_connection) {
                        // The team is drawn per click, so with Random each command gets its own
                        // number, and one command carries a single number however many NPCs it
                        // asks for.
                        const std::uint32_t team = debug_spawn_team_number(state->spawn_team, thread_rng());
                        // With the default settings, id 5 gives "/mon 5 1 250 100": id, count,
                        // distance, team.
                        send_server_message(
                            game_connection,
                            vosk_game_common::ClientMessage{vosk_game_common::client_message::Chat{fmt::format(
                                "/mon {} {} {} {}", id.get(), state->spawn_count, state->spawn_distance, team)}});
                    }
                } else if (current == AppState::ModelViewer && ImGui::Button("View")) {
                    // Writes just the id and leaves the rest of each Npc component as it is.
                    for (auto shown : npcs) {
                        shown->id = id;
                    }
                }
            });
        }
    }
    // ImGui requires End even when Begin returned false for a collapsed window.
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_npc_list_system)
