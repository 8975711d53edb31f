#pragma once

// The "Camera" debug window: where the camera is and which controller drives it, with the
// controller's yaw and pitch (and the orbit camera's arm). It needs only its own flag, so it stays
// up while the debug menu bar is hidden. UiSystemSets::UiDebug, every state.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/free_camera.hpp"
#include "src/components/orbit_camera.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

using CameraInfoQuery = engine::Query<
    engine::Data<const engine::Transform&, engine::Opt<const FreeCamera&>, engine::Opt<const OrbitCamera&>>,
    engine::With<engine::Camera>>;

void ui_debug_camera_info_system(engine::Write<engine::GuiContext> gui, CameraInfoQuery cameras,
                                 engine::Write<UiStateDebugWindows> windows);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_camera_info_system)
