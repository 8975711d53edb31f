#pragma once

// The zone viewer mode (`AppState::ZoneViewer`): on entering it, every 3D camera gets a free camera
// at (5120, 50, −5120), yaw −45°, pitch −20° in place of its orbit camera and camera animation, and
// the debug UI opens with the camera window and the zone browser. The zone itself is loaded by the
// zone loader (the start-up request, or the zone browser); there is no exit system.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

void zone_viewer_enter_system(engine::Commands commands,
                              engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>> cameras,
                              engine::Write<UiStateDebugWindows> debug_windows);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::zone_viewer_enter_system)
