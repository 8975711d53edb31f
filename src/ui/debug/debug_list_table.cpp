/*
 * Sets up the tables, grids and controls of the debug browsers on ImGui's current window. When
 * begin_debug_table or begin_debug_controls returns true, a table is open and has to be ended;
 * draw_debug_table_rows does that itself for a list. In a controls grid, debug_control_label opens
 * the row and leaves the cursor in the second column, so the control must be drawn right after it.
 */
#include "src/ui/debug/debug_list_table.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vosk_client {

namespace {

constexpr float header_height = 20.0f;
constexpr float shown_rows_at_least = 4.0f;
constexpr float control_width = 200.0f;

} // namespace

bool begin_debug_table(const char* id, std::span<const DebugTableColumn> columns, float row_height) {
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit |
                                  ImGuiTableFlags_BordersInnerV;
    // Each row counts with its padding above and below: rows 20 high with a vertical padding of 2
    // give 20 + 4 * 24 = 116.
    const float least = header_height + shown_rows_at_least * (row_height + 2.0f * ImGui::GetStyle().CellPadding.y);
    const ImVec2 size(0.0f, std::max(ImGui::GetContentRegionAvail().y, least));
    if (!ImGui::BeginTable(id, static_cast<int>(columns.size()), flags, size)) {
        return false;
    }
    // Keeps the header in view while the body scrolls. ImGui takes this and the column set-up only
    // before the first row.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const DebugTableColumn& column : columns) {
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

bool begin_debug_controls(const char* id) {
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit)) {
        return false;
    }
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("control", ImGuiTableColumnFlags_WidthStretch);
    return true;
}

void debug_number_field(const char* id, std::uint64_t& value, std::uint64_t min, std::uint64_t max) {
    constexpr auto signed_max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const auto high = static_cast<std::int64_t>(std::min(max, signed_max));
    // Keeps low from exceeding high, which std::clamp requires: min 10 with max 5 makes both 5.
    const auto low = static_cast<std::int64_t>(std::min(min, static_cast<std::uint64_t>(high)));
    // Clamped while still unsigned, so that a value above the signed range becomes high instead of
    // turning negative.
    auto shown =
        static_cast<std::int64_t>(std::clamp(value, static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high)));
    (void)ImGui::DragScalar(id, ImGuiDataType_S64, &shown, 1.0f, &low, &high, "%lld", ImGuiSliderFlags_AlwaysClamp);
    // Written back on every call, not just after an edit, so a value outside the range is
    // corrected as soon as the field is drawn.
    value = static_cast<std::uint64_t>(std::clamp(shown, low, high));
}

void debug_control_label(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::TableSetColumnIndex(1);
    // Tables size items to their column; a fitted column would squeeze the fields to nothing.
    ImGui::SetNextItemWidth(control_width);
}

void centre_in_debug_row(float row_height, float content_height) {
    const float padding = ImGui::GetStyle().CellPadding.y;
    // The cursor already stands below the cell's top padding, so that is taken off: row 45,
    // content 20 and padding 2 give 12.5 - 2 = 10.5. Content too high for the row stays where it
    // is.
    const float offset = std::max(0.0f, (row_height - content_height) * 0.5f - padding);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + offset);
}

void debug_cell_text(int column, const std::string& text) {
    ImGui::TableSetColumnIndex(column);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.c_str());
}

bool debug_button(const char* label, bool enabled) {
    // Begin and end must pair up, so both run for an enabled button too, with the flag deciding
    // the effect.
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    return clicked;
}

} // namespace vosk_client
