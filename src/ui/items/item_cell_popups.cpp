/*
 * Builds the hover tooltips and the context menu for a cell whose `Response` the caller already
 * has. The tooltip functions return at once for a cell that is not hovered, otherwise they collect
 * rows in a `TooltipUi` and share one drawing helper. The menu is an ImGui popup whose open state
 * outlasts the click, so its function has to run on every frame in which the menu should show.
 */
#include "src/ui/items/item_cell_popups.hpp"

#include <string>

#include <imgui.h>

#include "src/ui/tooltips/item_tooltip.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"

namespace vosk_client {

namespace {

constexpr engine::Vec2 tooltip_offset{16.0f, 16.0f};
// The menu keeps the toolkit's usual margins, not the packed look of the dialog drawing it.
const ImVec2 menu_padding{8.0f, 8.0f};
const ImVec2 menu_spacing{8.0f, 4.0f};

// Falls back to the cell's bottom-right corner when there is no pointer position. With the pointer
// at (100, 50) the tooltip is placed at (116, 66).
void draw_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const TooltipUi& tooltip) {
    draw_tooltip(gui, "__tooltip", gui.pointer_position().value_or(cell.rect.max) + tooltip_offset, tooltip);
}

} // namespace

void show_item_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const GameData& game_data,
                            const PlayerTooltipRow* player, const vosk_game_common::Item& item) {
    if (!cell.hovered) {
        return;
    }
    TooltipUi tooltip;
    ui_add_item_tooltip(tooltip, game_data, player, item);
    draw_cell_tooltip(gui, cell, tooltip);
}

void show_item_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const GameData& game_data,
                            const PlayerTooltipRow* player, const vosk_game_common::Item& item,
                            std::string_view last_line, engine::Color32 last_line_colour) {
    if (!cell.hovered) {
        return;
    }
    TooltipUi tooltip;
    ui_add_item_tooltip(tooltip, game_data, player, item);
    tooltip.label(std::string(last_line), last_line_colour);
    draw_cell_tooltip(gui, cell, tooltip);
}

void show_skill_cell_tooltip(engine::GuiContext& gui, const engine::Response& cell, const GameData& game_data,
                             const PlayerTooltipRow* player, vosk_data::SkillId skill, SkillTooltipType detail) {
    if (!cell.hovered) {
        return;
    }
    TooltipUi tooltip;
    ui_add_skill_tooltip(tooltip, detail, game_data, player, skill);
    draw_cell_tooltip(gui, cell, tooltip);
}

std::optional<std::size_t> cell_context_menu(engine::GuiContext& gui, const engine::Response& cell,
                                             std::string_view menu_id, std::span<const std::string_view> labels,
                                             bool close_on_choice) {
    gui.activate();
    const std::string id(menu_id);
    if (cell.secondary_clicked) {
        ImGui::OpenPopup(id.c_str());
    }
    std::optional<std::size_t> chosen;
    // ImGui reads the window padding when the popup begins, so it is pushed only around
    // `BeginPopup` and popped whether or not the menu is open.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, menu_padding);
    const bool shown = ImGui::BeginPopup(id.c_str());
    ImGui::PopStyleVar();
    if (shown) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, menu_spacing);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // A `string_view` need not end in a null character, which ImGui's C strings require,
            // hence the copy.
            const std::string label(labels[i]);
            // The loop goes on after a click, so the remaining buttons are still laid out in that
            // frame.
            if (ImGui::Button(label.c_str())) {
                chosen = i;
            }
        }
        ImGui::PopStyleVar();
        if (chosen && close_on_choice) {
            ImGui::CloseCurrentPopup();
        }
        // Belongs inside this branch: ImGui allows `EndPopup` only after a `BeginPopup` that
        // returned true.
        ImGui::EndPopup();
    }
    return chosen;
}

} // namespace vosk_client
