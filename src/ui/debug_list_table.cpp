/*
 * Gives the debug list windows a common first placement, table header, vertical centring and
 * button. A caller places the window before its `Begin`, opens the table and, if that returned
 * true, adds its rows and calls `EndTable` itself.
 */
#include "src/ui/debug_list_table.hpp"

#include <algorithm>

namespace vosk_client {

namespace {

constexpr float header_height = 20.0f;

} // namespace

void place_debug_browser_window() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Centred on first use, clear of the corners the viewers' own windows take.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(520.0f, 300.0f), ImGuiCond_FirstUseEver);
}

bool begin_debug_table(const char* id, std::span<const DebugTableColumn> columns) {
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit |
                                  ImGuiTableFlags_BordersInnerV;
    if (!ImGui::BeginTable(id, static_cast<int>(columns.size()), flags)) {
        return false;
    }
    // ImGui takes the freeze and the column setup only before the first row, so both precede the
    // header.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const DebugTableColumn& column : columns) {
        // A width of 0 or less lets the column share the leftover space.
        if (column.width > 0.0f) {
            ImGui::TableSetupColumn(column.heading, ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize,
                                    column.width);
        } else {
            ImGui::TableSetupColumn(column.heading,
                                    ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoResize);
        }
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, header_height);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ImGui::TableSetColumnIndex(static_cast<int>(i));
        centre_in_debug_row(header_height, ImGui::GetTextLineHeight());
        ImGui::TableHeader(columns[i].heading);
    }
    return true;
}

void centre_in_debug_row(float row_height, float content_height) {
    const float padding = ImGui::GetStyle().CellPadding.y;
    // The cell's top padding has already moved the cursor, so it comes off the offset: row 20,
    // text 14 and padding 2 give 3 - 2 = 1. Content taller than the row gets 0, not a shift
    // upwards.
    const float offset = std::max(0.0f, (row_height - content_height) * 0.5f - padding);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + offset);
}

bool debug_button(const char* label, bool enabled) {
    // A disabled button returns false, so callers need not test `enabled` again.
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    return clicked;
}

} // namespace vosk_client
