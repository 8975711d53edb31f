/*
 * Formats each stored diagnostic as a pair of strings and lays the pairs out as rows of an ImGui
 * table. Nothing is kept between calls: the strings are built anew each time from what the store
 * holds. A diagnostic that lacks a latest value or an average yields no cells and so gets no row.
 */
#include "src/ui/debug/ui_debug_diagnostics_system.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include "src/ui/debug/debug_grid.hpp"

namespace vosk_client {

std::optional<DiagnosticCells> diagnostic_cells(const engine::Diagnostic& diagnostic) {
    const std::optional<double> value = diagnostic.value();
    const std::optional<double> average = diagnostic.average();
    if (!value || !average) {
        return std::nullopt;
    }
    // The value is right-aligned in at least 11 characters, so 16.7 becomes two spaces and
    // 16.700000; the suffix takes at least one character, so a value without a unit keeps its
    // trailing space.
    return DiagnosticCells{fmt::format("{:>11.6f}{:<1}", *value, diagnostic.suffix()),
                           fmt::format("{:.6f}{}", *average, diagnostic.suffix())};
}

void ui_debug_diagnostics_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                 engine::MaybeRead<engine::DiagnosticsStore> diagnostics) {
    if (!windows.get().debug_ui_open || !gui->in_frame()) {
        return;
    }
    // Anchored to the bottom-right corner, 10 points in: pinned there every frame.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The last argument makes the window's own bottom-right corner the anchored one, so it grows
    // up and to the left as rows are added.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - 10.0f, viewport->WorkPos.y + viewport->WorkSize.y - 10.0f),
        ImGuiCond_Always, ImVec2(1.0f, 1.0f));
    if (ImGui::Begin("Diagnostics", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_AlwaysAutoResize)) {
        if (begin_debug_grid("diagnostics_grid", 3)) {
            debug_grid_row("Name", "Value", "Average");
            // The store is optional; without it only the heading row is shown.
            if (diagnostics) {
                for (const engine::Diagnostic& diagnostic : diagnostics->all()) {
                    const std::optional<DiagnosticCells> cells = diagnostic_cells(diagnostic);
                    if (!cells) {
                        continue;
                    }
                    debug_grid_row(diagnostic.name(), cells->value, cells->average);
                }
            }
            ImGui::EndTable();
        }
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_diagnostics_system)
