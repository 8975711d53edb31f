#pragma once

// The debug menu bar: left Control + D shows and hides the debug UI; while it is shown, a bar across
// the top of the screen ("ui_debug_menu") switches the application state, switches the 3D camera
// between the orbit and the free camera, sends a cheat to the game server and opens and closes
// every debug window. Update, `UiSystemSets::UiDebugMenu`, every state.

#include <cstdint>

#include "engine/app/state.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/mouse.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/core/app_state.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/resources/server_connection.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "src/ui/shell/ui_state_windows.hpp"

namespace vosk_client {

enum class DebugCameraType : std::uint8_t { Orbit, Free };

// The last choice of the Camera menu (not kept in step with camera changes made elsewhere).
struct UiStateDebugMenu {
    DebugCameraType camera_type = DebugCameraType::Orbit;
};

using DebugMenuCameraQuery =
    engine::Query<engine::Data<engine::Entity, const engine::Transform&>, engine::With<engine::Camera3DTag>>;
using DebugMenuPlayerQuery = engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>>;

void ui_debug_menu_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                          engine::Write<UiStateDebugWindows> debug_windows, engine::Write<UiStateWindows> windows,
                          engine::Persistent<UiStateDebugMenu> state, DebugMenuCameraQuery cameras,
                          DebugMenuPlayerQuery players, engine::MaybeWrite<GameConnection> game_connection,
                          engine::MaybeRead<WorldConnection> world_connection, engine::Read<engine::KeyState> keys,
                          engine::Write<DebugInspector> inspector, engine::Write<engine::Pending<AppState>> next_state);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_menu_system)
