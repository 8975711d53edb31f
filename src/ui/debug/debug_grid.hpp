#pragma once

// The grids of the debug windows: columns as wide as their widest cell, so that a window sized to
// its contents shows every label whole, and controls of one fixed width.

#include <string_view>

#include <imgui.h>

namespace vosk_client {

inline constexpr float debug_control_width = 220.0f;

// Call ImGui::EndTable() when this returns true.
inline bool begin_debug_grid(const char* id, int columns, bool striped = false) {
    return ImGui::BeginTable(id, columns, ImGuiTableFlags_SizingFixedFit | (striped ? ImGuiTableFlags_RowBg : 0));
}

// A label-and-control grid whose label column is as wide as `widest_label`, so that grids one
// under another line their controls up.
inline bool begin_debug_control_grid(const char* id, const char* widest_label) {
    if (!begin_debug_grid(id, 2)) {
        return false;
    }
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize(widest_label).x);
    ImGui::TableSetupColumn("control", ImGuiTableColumnFlags_WidthFixed, debug_control_width);
    return true;
}

// A new row whose cells are the given texts.
template <class... Cells>
void debug_grid_row(const Cells&... cells) {
    ImGui::TableNextRow();
    (
        [&](std::string_view cell) {
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(cell.data(), cell.data() + cell.size());
        }(cells),
        ...);
}

// A new row with a label, leaving the cursor in the second cell for its control.
inline void debug_grid_label(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(label);
    ImGui::TableNextColumn();
}

// A label and a slider. A value typed into the slider (Ctrl + click) is held to the range too.
inline void debug_grid_slider(const char* label, const char* id, float& value, float min, float max,
                              const char* format = "%.3f") {
    debug_grid_label(label);
    ImGui::SetNextItemWidth(debug_control_width);
    ImGui::SliderFloat(id, &value, min, max, format, ImGuiSliderFlags_AlwaysClamp);
}

} // namespace vosk_client
