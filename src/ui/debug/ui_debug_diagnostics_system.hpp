#pragma once

// The "Diagnostics" debug window: the frame-time and entity-count measurements, latest and
// average, pinned to the bottom-right corner while the debug UI is shown; it has no close button.
// UiSystemSets::UiDebug, every state.

#include <optional>
#include <string>

#include "engine/app/diagnostics.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

// The value and average cells of a diagnostic: "  16.700000ms" and "16.700000ms"; none before its
// first measurement.
struct DiagnosticCells {
    std::string value;
    std::string average;
    friend bool operator==(const DiagnosticCells&, const DiagnosticCells&) = default;
};
[[nodiscard]] std::optional<DiagnosticCells> diagnostic_cells(const engine::Diagnostic& diagnostic);

void ui_debug_diagnostics_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                 engine::MaybeRead<engine::DiagnosticsStore> diagnostics);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_diagnostics_system)
