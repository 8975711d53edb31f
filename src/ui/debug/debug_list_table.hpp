#pragma once

// The table and window set-up shared by the debug browsers: a resizable window of default height
// 300 under the debug menu, a striped table whose columns the user cannot resize, a header row 20
// high, and a body that builds only the rows inside the scrolled view. Call inside a GUI frame.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <imgui.h>

namespace vosk_client {

struct DebugTableColumn {
    const char* heading;
    // A fixed column starts at `width`; a column of width 0 takes the remaining width.
    float width = 0.0f;
};

// The height of a browser row that holds text and buttons.
inline constexpr float debug_text_row_height = 20.0f;
// The height of a browser row that starts with an icon, and the icon's size.
inline constexpr float debug_icon_row_height = 45.0f;
inline constexpr float debug_icon_size = 40.0f;

// Begins the table with its header row; false when it is not shown (then do not end it). The
// table fills the rest of the window, but shows at least a few rows of `row_height` (the window
// scrolls when the controls leave less room).
[[nodiscard]] bool begin_debug_table(const char* id, std::span<const DebugTableColumn> columns, float row_height);

// Begins a two-column grid of labels and controls; false when it is not shown.
[[nodiscard]] bool begin_debug_controls(const char* id);
// A new grid row: the label in the first column; the control that follows in the second is 200 wide.
void debug_control_label(const char* label);

// A number field (drag or type, one unit per step) held to [min, max], typed values included: it
// counts in signed numbers, so that a typed "-1" is held to `min` rather than read as the largest
// unsigned number. `max` is at most the largest signed 64-bit number.
void debug_number_field(const char* id, std::uint64_t& value, std::uint64_t min, std::uint64_t max);

// Moves the cursor down so that content `content_height` high sits in the middle of a row.
void centre_in_debug_row(float row_height, float content_height);

// Calls `draw_row(i)` for each visible row i of `count`, each in a new table row `row_height` high;
// the space of the other rows is reserved. Ends the table.
template <class DrawRow>
void draw_debug_table_rows(std::size_t count, float row_height, DrawRow&& draw_row) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(count), row_height);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            ImGui::TableNextRow(ImGuiTableRowFlags_None, row_height);
            ImGui::PushID(i);
            draw_row(static_cast<std::size_t>(i));
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

// A text cell of the current row, level with the buttons of the row.
void debug_cell_text(int column, const std::string& text);

// A button greyed out and not clickable while `enabled` is false.
[[nodiscard]] bool debug_button(const char* label, bool enabled = true);

} // namespace vosk_client
