/*
 * Draws the debug menu bar and turns its clicks into writes to shared resources: the pending
 * application state, the window flags, the inspector and the server's chat channel. The system
 * handles the key toggle first, then gathers the connections and the player into a MenuContext
 * that decides which entries are offered. The Camera menu only changes the stored choice. The
 * camera entities themselves are changed through commands after the ImGui window is closed, and
 * only if the choice differs from the one held before drawing.
 */
#include "src/ui/debug/ui_debug_menu_system.hpp"

#include <cmath>
#include <optional>

#include <imgui.h>

#include "src/components/free_camera.hpp"
#include "src/components/orbit_camera.hpp"

namespace vosk_client {

namespace {

// This is 180 / pi. The angles from atan2 and asin are in radians, and they are multiplied by this
// before they go to the free camera: 1.5708 becomes 90.
constexpr float radians_to_degrees = 57.29578f;

// What the menus need to know about the session, built anew on each drawn frame so that no stale
// entity is carried over. The player is empty when the player query gives no single result.
struct MenuContext {
    bool has_world = false;
    bool has_game = false;
    std::optional<engine::Entity> player;
};

// A button that is greyed out and cannot be clicked while `enabled` is false.
bool menu_button(const char* label, bool enabled) {
    // BeginDisabled and EndDisabled must stay paired on every path, so the click is stored and
    // returned only after the scope is closed.
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    return clicked;
}

// Clicks go only into the pending state; the current state is not touched here. As in the other
// menus, EndMenu may be called only when BeginMenu returned true, hence the early return.
void draw_app_menu(const MenuContext& context, engine::Pending<AppState>& next_state) {
    if (!ImGui::BeginMenu("App")) {
        return;
    }
    if (menu_button("Model Viewer", true)) {
        next_state.set(AppState::ModelViewer);
    }
    if (menu_button("Zone Viewer", true)) {
        next_state.set(AppState::ZoneViewer);
    }
    ImGui::Separator();
    // The three game entries exclude each other: with no connection only Game Login can be
    // clicked, with just the world connection only Game Character Select, and with a game
    // connection only Game, whether or not the world connection is still there.
    if (menu_button("Game Login", !context.has_world && !context.has_game)) {
        next_state.set(AppState::GameLogin);
    }
    if (menu_button("Game Character Select", context.has_world && !context.has_game)) {
        next_state.set(AppState::GameCharacterSelect);
    }
    if (menu_button("Game", context.has_game)) {
        next_state.set(AppState::Game);
    }
    ImGui::EndMenu();
}

// Changes only the stored choice. The caller compares it with the earlier value, so clicking the
// entry that is already selected has no effect on the cameras.
void draw_camera_menu(const MenuContext& context, DebugCameraType& camera_type) {
    if (!ImGui::BeginMenu("Camera")) {
        return;
    }
    // Orbit needs an entity to circle, so without a player the entry is not drawn at all. The
    // DontClosePopups flag keeps the menu open after a click, so both cameras can be tried in
    // turn.
    if (context.player &&
        ImGui::Selectable("Orbit", camera_type == DebugCameraType::Orbit, ImGuiSelectableFlags_DontClosePopups)) {
        camera_type = DebugCameraType::Orbit;
    }
    if (ImGui::Selectable("Free", camera_type == DebugCameraType::Free, ImGuiSelectableFlags_DontClosePopups)) {
        camera_type = DebugCameraType::Free;
    }
    ImGui::EndMenu();
}

void draw_cheats_menu(GameConnection* game_connection) {
    if (!ImGui::BeginMenu("Cheats")) {
        return;
    }
    // The button stands first in the condition so that it is drawn even without a game connection;
    // a click then does nothing.
    if (ImGui::Button("Move Speed 4000") && game_connection != nullptr) {
        // A closed channel drops the message without a report.
        (void)game_connection->client_message_tx.send(
            vosk_game_common::ClientMessage{vosk_game_common::client_message::Chat{"/speed 4000"}});
    }
    ImGui::EndMenu();
}

void draw_view_menu(const MenuContext& context, UiStateDebugWindows& flags, UiStateWindows& windows,
                    DebugInspector& inspector) {
    if (!ImGui::BeginMenu("View")) {
        return;
    }
    // Each checkbox edits in place the flag it is given. The NPC list, for example, draws itself
    // only while npc_list_open is set.
    ImGui::Checkbox("Command Viewer", &flags.command_viewer_open);
    ImGui::Checkbox("Debug Render", &flags.debug_render_open);
    ImGui::Checkbox("Dialog List", &flags.dialog_list_open);
    ImGui::Checkbox("Effect List", &flags.effect_list_open);
    ImGui::Checkbox("Item List", &flags.item_list_open);
    ImGui::Checkbox("NPC List", &flags.npc_list_open);
    ImGui::Checkbox("Skill List", &flags.skill_list_open);
    ImGui::Checkbox("Zone List", &flags.zone_list_open);
    ImGui::Checkbox("Zone Lighting", &flags.zone_lighting_open);
    ImGui::Checkbox("Zone Time", &flags.zone_time_open);
    ImGui::Checkbox("Client Entity List", &flags.client_entity_list_open);
    // Checkbox returns true only on the frame of a click, so the inspector is switched on or off
    // just then and not forced to follow the flag on other frames. Opening also selects the player
    // if there is one; closing leaves the selected entity as it was.
    if (ImGui::Checkbox("Object Inspector", &flags.object_inspector_open)) {
        inspector.enable = flags.object_inspector_open;
        if (flags.object_inspector_open && context.player) {
            inspector.entity = context.player;
        }
    }
    ImGui::Checkbox("Camera Info", &flags.camera_info_open);
    ImGui::Checkbox("Physics", &flags.physics_open);
    ImGui::Checkbox("Settings", &windows.settings_open);
    ImGui::EndMenu();
}

// Puts the chosen camera controller on every 3D camera.
void switch_camera(engine::Commands& commands, DebugMenuCameraQuery& cameras, DebugCameraType camera_type,
                   std::optional<engine::Entity> player) {
    // When Orbit is asked for without a player, neither branch applies and the camera keeps its
    // controller.
    for (auto [entity, transform] : cameras) {
        if (camera_type == DebugCameraType::Free) {
            // Yaw about the vertical axis, then pitch; roll is dropped.
            const engine::Vec3 forward = transform.rotation * engine::Vec3(0.0f, 0.0f, -1.0f);
            // The camera looks along -Z, so both parts are negated to make that direction zero:
            // forward (0, 0, -1) gives atan2(0, 1) = 0, and forward (-1, 0, 0) gives atan2(1, 0),
            // a quarter turn to the left.
            const float yaw = std::atan2(-forward.x, -forward.z);
            // Rounding can push the y part slightly past 1, for which asin would return NaN; the
            // clamp prevents that.
            const float pitch = std::asin(glm::clamp(forward.y, -1.0f, 1.0f));
            // The other controller is removed in the same step, so that two of them do not drive
            // one camera. The free camera starts from the present position and direction.
            commands.entity(entity).remove<OrbitCamera>().insert(
                FreeCamera::create(transform.translation, yaw * radians_to_degrees, pitch * radians_to_degrees));
        } else if (player) {
            // Unlike the free camera, the orbit camera starts from fixed values around the player,
            // not from the present view.
            commands.entity(entity).remove<FreeCamera>().insert(
                OrbitCamera(*player, engine::Vec3(0.0f, 1.7f, 0.0f), 17.0f));
        }
    }
}

} // namespace

void ui_debug_menu_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                          engine::Write<UiStateDebugWindows> debug_windows, engine::Write<UiStateWindows> windows,
                          engine::Persistent<UiStateDebugMenu> state, DebugMenuCameraQuery cameras,
                          DebugMenuPlayerQuery players, engine::MaybeWrite<GameConnection> game_connection,
                          engine::MaybeRead<WorldConnection> world_connection, engine::Read<engine::KeyState> keys,
                          engine::Write<DebugInspector> inspector,
                          engine::Write<engine::Pending<AppState>> next_state) {
    // Control counts while held, but D only on the frame it goes down, so holding both toggles
    // once. This must come before the visibility test below, or the hidden UI could not be brought
    // back.
    if (keys->pressed(engine::KeyCode::LeftCtrl) && keys->just_pressed(engine::KeyCode::D)) {
        debug_windows->debug_ui_open = !debug_windows->debug_ui_open;
    }
    if (!debug_windows->debug_ui_open || !gui->in_frame()) {
        return;
    }
    MenuContext context{.has_world = static_cast<bool>(world_connection),
                        .has_game = static_cast<bool>(game_connection),
                        .player = std::nullopt};
    if (auto player = players.single()) {
        context.player = *player;
    }
    // Kept so that a click in this frame can be told from a choice made earlier.
    const DebugCameraType before = state->camera_type;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    // The bar spans the whole display width; a height of 0 lets ImGui fit the window to its
    // content.
    ImGui::SetNextWindowSize(ImVec2(ImGui::GetIO().DisplaySize.x, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoBackground;
    // EndMenuBar belongs to a successful BeginMenuBar, while End below must run whatever Begin
    // returned.
    if (ImGui::Begin("ui_debug_menu", nullptr, flags) && ImGui::BeginMenuBar()) {
        draw_app_menu(context, *next_state);
        draw_camera_menu(context, state->camera_type);
        draw_cheats_menu(game_connection ? &*game_connection : nullptr);
        draw_view_menu(context, *debug_windows, *windows, *inspector);
        ImGui::EndMenuBar();
    }
    ImGui::End();
    // Orbit can be newly chosen only while context.player is set, and the same context is used
    // here, so that choice finds its target.
    if (state->camera_type != before) {
        switch_camera(commands, cameras, state->camera_type, context.player);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_menu_system)
