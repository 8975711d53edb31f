#pragma once

// Two read-only debug windows. "Camera": where the camera is and which controller drives it, with
// the controller's yaw and pitch (and the orbit camera's arm); it needs only its own flag, so it
// stays up while the debug menu bar is hidden. "Diagnostics": the frame-time and entity-count
// measurements, latest and average, pinned to the bottom-right corner while the debug UI is shown.
// UiSystemSets::UiDebug, every state.

#include <string>

#include "engine/app/diagnostics.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/free_camera.hpp"
#include "src/components/orbit_camera.hpp"
#include "src/ui/ui_state_debug_windows.hpp"

namespace vosk_client {

// The value and average cells of a diagnostic: "  16.700000ms" and "16.700000ms"; none before its
// first measurement.
struct DiagnosticCells {
    std::string value;
    std::string average;
    friend bool operator==(const DiagnosticCells&, const DiagnosticCells&) = default;
};
[[nodiscard]] std::optional<DiagnosticCells> diagnostic_cells(const engine::Diagnostic& diagnostic);

using CameraInfoQuery = engine::Query<
    engine::Data<const engine::Transform&, engine::Opt<const FreeCamera&>, engine::Opt<const OrbitCamera&>>,
    engine::With<engine::Camera>>;

void ui_debug_camera_info_system(engine::Write<engine::GuiContext> gui, CameraInfoQuery cameras,
                                 engine::Write<UiStateDebugWindows> windows);

void ui_debug_diagnostics_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                 engine::MaybeRead<engine::DiagnosticsStore> diagnostics);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_camera_info_system)
ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_diagnostics_system)
