// Drawing of list boxes, z-list boxes and tables.

#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"

namespace vosk_client {

namespace {

constexpr engine::Color32 selected_row{255, 255, 128, 255};

// The first shown row and the end of the rows: from the scroll binding of the id, else 0 and
// `extent`.
std::pair<std::int32_t, std::int32_t> shown_range(const DataBindings& bindings, std::int32_t id, std::int32_t extent) {
    const ScrollBinding* scroll = bindings.get_scroll(id);
    if (scroll == nullptr) {
        return {0, extent};
    }
    return {scroll->value != nullptr ? *scroll->value : scroll->start, scroll->end};
}

// One list-box row: a clickable label in the GUI's font, wrapped at the row width.
engine::Response draw_list_row(engine::GuiContext& gui, const engine::Rect& row, std::int32_t index,
                               const std::string& text, bool selected) {
    engine::Response response;
    (void)child_area(gui, widget_gui_id("row", index), row, [&] {
        engine::LayoutJob job;
        engine::TextFormat format;
        format.size = ImGui::GetFontSize();
        format.color = selected ? selected_row : engine::Color32::white();
        job.append(text, format);
        job.wrap_width = row.width();
        job.overflow_character.reset();
        const engine::Galley galley = engine::layout_text(gui, std::move(job));
        engine::paint_galley(gui, galley, row.min);
        response =
            engine::reserve(gui, "label", engine::Rect::from_min_size(row.min, galley.size), engine::Sense::Click);
    });
    return response;
}

// The rows of a list box; the response of the last clicked row.
std::optional<engine::Response> draw_list_rows(engine::GuiContext& gui, const Listbox& listbox, const ListBinding& list,
                                               std::int32_t first, std::int32_t end) {
    std::optional<engine::Response> clicked;
    const engine::Vec2 top_left = engine::area_origin(gui);
    const float pitch = static_cast<float>(listbox.char_height) + static_cast<float>(listbox.line_space);
    for (std::int32_t m = 0; m < listbox.extent; ++m) {
        const std::int64_t index = std::int64_t{first} + m;
        if (index >= end) {
            break;
        }
        const auto i = static_cast<std::int32_t>(index);
        const std::optional<std::string> text = list.row_text ? list.row_text(i) : std::nullopt;
        if (!text) {
            break;
        }
        const engine::Rect row =
            engine::Rect::from_min_size(top_left + engine::Vec2{0.0f, static_cast<float>(m) * pitch},
                                        engine::Vec2{listbox.width, static_cast<float>(listbox.char_height)});
        const bool selected = list.selected != nullptr && *list.selected == i;
        const engine::Response response = draw_list_row(gui, row, i, *text, selected);
        if (response.clicked) {
            if (list.selected != nullptr) {
                *list.selected = i;
            }
            clicked = response;
        }
    }
    return clicked;
}

// One grid row of a table: its cells left to right, up to the table's right edge; returns the row's
// height.
float draw_table_row(engine::GuiContext& gui, const Table& table, const TableBinding* bound, std::int32_t row,
                     engine::Vec2 top_left, float right) {
    float height = table.cell_height;
    const float pitch = table.cell_width + table.col_margin;
    float previous = top_left.x;
    for (std::int32_t column = 0; column < table.column_count && bound != nullptr; ++column) {
        // In unsigned arithmetic: a layout's huge counts wrap instead of overflowing.
        const auto index =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(table.column_count) +
                                      static_cast<std::uint32_t>(column));
        const float x = top_left.x + static_cast<float>(column) * pitch;
        // A column past the right edge or at no finite place, or one that would stand where the
        // previous one stood (a pitch below a point, or a position too far out for the pitch to move
        // it), ends the row.
        if (!(x <= right) || !std::isfinite(x) || (column > 0 && (!(pitch >= 1.0f) || !(x > previous)))) {
            break;
        }
        previous = x;
        ImGui::SetCursorScreenPos(ImVec2(x, top_left.y));
        ImGui::PushID(index);
        ImGui::BeginGroup();
        const engine::Response response =
            bound->draw_cell ? bound->draw_cell(gui, index, column, row) : engine::Response{};
        ImGui::EndGroup();
        ImGui::PopID();
        height = std::max(height, ImGui::GetItemRectSize().y);
        if (response.clicked && bound->selected != nullptr) {
            *bound->selected = index;
        }
    }
    return height;
}

} // namespace

void draw_widget(const Listbox& listbox, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(listbox.id)) {
        return;
    }
    const engine::Rect rect =
        widget_rect(gui, listbox.x, listbox.y, listbox.offset_x, listbox.offset_y, listbox.width, listbox.height);
    const auto [first, end] = shown_range(bindings, listbox.id, listbox.extent);
    std::optional<engine::Response> clicked;
    const WidgetGuiId id = widget_gui_id("listbox", listbox.id);
    const engine::Rect used = child_area(gui, id, rect, [&] {
        const ListBinding* list = bindings.get_list(listbox.id);
        if (list != nullptr && listbox.extent >= 1) {
            clicked = draw_list_rows(gui, listbox, *list, first, end);
        }
    });
    (void)allocate_used(gui, id, used);
    if (clicked) {
        bindings.set_response(listbox.id, *clicked);
    }
}

void draw_widget(const ZListbox& zlistbox, engine::GuiContext& gui, DataBindings& bindings) {
    const engine::Rect rect =
        widget_rect(gui, zlistbox.x, zlistbox.y, zlistbox.offset_x, zlistbox.offset_y, zlistbox.width, zlistbox.height);
    const auto [first, end] = shown_range(bindings, zlistbox.id, zlistbox.extent);
    const ZListBinding* zlist = bindings.get_zlist(zlistbox.id);
    (void)child_area(gui, widget_gui_id("zlistbox", zlistbox.id), rect, [&] {
        if (zlist == nullptr || !zlist->draw_row) {
            return;
        }
        for (std::int32_t j = 0; j < zlistbox.extent && std::int64_t{first} + j < end; ++j) {
            const std::int32_t index = first + j;
            const bool selected = zlist->selected != nullptr && *zlist->selected == index;
            ImGui::PushID(index);
            ImGui::BeginGroup(); // rows follow each other down the area
            const engine::Response response = zlist->draw_row(gui, index, selected);
            ImGui::EndGroup();
            ImGui::PopID();
            if (response.clicked && zlist->selected != nullptr) {
                *zlist->selected = index;
            }
        }
    });
    if (pointer_over_shown(gui, rect)) {
        scroll_by_wheel(gui, bindings, zlistbox.id);
    }
}

void draw_widget(const Table& table, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(table.id)) {
        return;
    }
    const engine::Rect rect =
        widget_rect(gui, table.x, table.y, table.offset_x, table.offset_y, table.width, table.height);
    const TableBinding* bound = bindings.get_table(table.id);
    // The area clips what lies outside the table's rectangle and outside what its window shows:
    // rows and columns that start past that are not drawn, so a layout's huge EXTENT or COLUMNCOUNT
    // costs no more than the shown part holds, even with a huge or infinite size or position. Rows
    // or columns that would all stand on one spot stop after the first.
    (void)child_area(gui, widget_gui_id("table", table.id), rect, [&] {
        const engine::Rect shown = engine::Painter(gui).clip_rect();
        float top = rect.min.y;
        for (std::int32_t row = 0; row < table.extent && top <= shown.max.y; ++row) {
            const float advance =
                draw_table_row(gui, table, bound, row, engine::Vec2{rect.min.x, top}, shown.max.x) + table.row_margin;
            if (!(advance >= 1.0f) || !(top + advance > top)) {
                break;
            }
            top += advance;
        }
    });
}

} // namespace vosk_client
