/*
 * Stores tooltip rows as plain data and later paints them. TooltipUi appends to one vector, which
 * lines() reads as text and draw_tooltip turns into painted rows. While drawing, each row reports
 * the size it took; the heights move the next row down, and the totals set the size of the window.
 * Text layout happens only at draw time, so building rows needs no GUI.
 */
#include "src/ui/tooltips/tooltip_rows.hpp"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/text_layout.hpp"

namespace vosk_client {

namespace {

constexpr float part_spacing = 8.0f;
constexpr float row_spacing = 2.0f;
constexpr float text_size = 14.0f;

// The size and font family depend only on the heading flag, while the colour is taken from the
// piece itself. Pieces of both kinds can therefore share one layout job.
engine::TextFormat format_of(const TooltipPiece& piece) {
    if (piece.heading) {
        return engine::TextFormat{engine::FontFamily::named(std::string(tooltip_heading_family)), tooltip_heading_size,
                                  piece.colour};
    }
    return engine::TextFormat{engine::FontFamily::proportional(), text_size, piece.colour};
}

// The lines of a part's text before wrapping.
std::size_t lines_of(const TooltipPart& part) {
    // Counting starts at one because text without a newline is still a line; "a\nb" counts as two.
    // draw_row takes more laid-out rows than this as a sign that the text was wrapped.
    std::size_t lines = 1;
    for (const TooltipPiece& piece : part) {
        lines += static_cast<std::size_t>(std::count(piece.text.begin(), piece.text.end(), '\n'));
    }
    return lines;
}

// Lays out and paints the row's parts from `at`; returns the row's size. A part that does not fit
// in what is left of the line starts a new line of the row (a long class name would otherwise
// leave the pair after it a column of single letters).
engine::Vec2 draw_row(engine::GuiContext& gui, const TooltipRow& row, engine::Vec2 at) {
    float x = 0.0f;
    float top = 0.0f;
    float line_height = 0.0f;
    float width = 0.0f;
    for (const TooltipPart& part : row.parts) {
        engine::LayoutJob job;
        for (const TooltipPiece& piece : part) {
            job.append(piece.text, format_of(piece));
        }
        // The first attempt uses what is left of the line: after a part 100 wide, x is 108 and 192
        // remain. The job is kept intact for a possible second layout.
        job.wrap_width = tooltip_max_width - x;
        engine::Galley galley = engine::layout_text(gui, job);
        // A part at the start of a line already had the full width, so moving it down would gain
        // nothing; hence the test on x. Otherwise both wrapping and sticking out past the maximum
        // send it to a new line, laid out again at full width.
        if (x > 0.0f && (galley.rows.size() > lines_of(part) || x + galley.size.x > tooltip_max_width)) {
            top += line_height;
            x = 0.0f;
            line_height = 0.0f;
            job.wrap_width = tooltip_max_width;
            galley = engine::layout_text(gui, std::move(job));
        }
        engine::paint_galley(gui, galley, at + engine::Vec2{x, top});
        // Measured before the spacing is added, so the gap after the last part does not widen the
        // tooltip.
        width = std::max(width, x + galley.size.x);
        x += galley.size.x + part_spacing;
        line_height = std::max(line_height, galley.size.y);
    }
    return engine::Vec2{width, top + line_height};
}

} // namespace

std::string TooltipRow::text() const {
    switch (kind) {
    case Kind::Gap:
        return {};
    case Kind::Separator:
        return "---";
    case Kind::Parts:
        break;
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += " | ";
        }
        for (const TooltipPiece& piece : parts[i]) {
            out += piece.text;
        }
    }
    return out;
}

// Searches from the end and passes over empty parts, so back() is never called on one.
engine::Color32 TooltipRow::colour() const {
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!part->empty()) {
            return part->back().colour;
        }
    }
    return tooltip_colour::text;
}

void TooltipUi::label(std::string text, engine::Color32 colour) {
    row().parts.push_back({TooltipPiece{std::move(text), colour, false}});
}

void TooltipUi::heading(std::string text, engine::Color32 colour) {
    row().parts.push_back({TooltipPiece{std::move(text), colour, true}});
}

// The reference points into rows_, and adding another row may move the storage. Finish filling
// this row first.
TooltipRow& TooltipUi::row() {
    return rows_.emplace_back();
}

void TooltipUi::gap(float height) {
    rows_.push_back(TooltipRow{TooltipRow::Kind::Gap, {}, height});
}

void TooltipUi::separator() {
    rows_.push_back(TooltipRow{TooltipRow::Kind::Separator, {}, 0.0f});
}

std::vector<std::string> TooltipUi::lines() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (const TooltipRow& row : rows_) {
        out.push_back(row.text());
    }
    return out;
}

// Key and value are two pieces of one part, so they are wrapped together and moved to a new line
// as a pair. The part is the row's last one, and callers may append further pieces to it.
void add_label_key_value(TooltipRow& row, std::string_view key, std::string value) {
    std::string key_text(key);
    key_text += ": ";
    row.parts.push_back({TooltipPiece{std::move(key_text), tooltip_colour::key, false},
                         TooltipPiece{std::move(value), tooltip_colour::text, false}});
}

void add_label_key_value(TooltipUi& ui, std::string_view key, std::string value) {
    add_label_key_value(ui.row(), key, std::move(value));
}

void draw_tooltip(engine::GuiContext& gui, std::string_view id, engine::Vec2 position, const TooltipUi& ui) {
    engine::AreaOptions o;
    o.id = std::string(id);
    o.layer = engine::GuiLayer::Tooltip;
    o.fixed_pos = position;
    o.interactable = false;
    o.auto_resize = true;
    o.frame = true;
    // The origin is read after the area has begun, and end_area must close it after the last row.
    engine::begin_area(gui, o);
    const engine::Vec2 origin = engine::area_origin(gui);
    engine::Vec2 used{0.0f};
    for (const TooltipRow& row : ui.rows()) {
        const engine::Vec2 at = origin + engine::Vec2{0.0f, used.y};
        engine::Vec2 size{0.0f};
        switch (row.kind) {
        case TooltipRow::Kind::Parts:
            size = draw_row(gui, row, at);
            break;
        case TooltipRow::Kind::Gap:
            size = engine::Vec2{0.0f, row.gap_height};
            break;
        case TooltipRow::Kind::Separator:
            // The line lies in the middle of a row 6 high and spans half the maximum width, 150.
            engine::Painter(gui).line(at + engine::Vec2{0.0f, 3.0f}, at + engine::Vec2{tooltip_max_width * 0.5f, 3.0f},
                                      1.0f, engine::Color32{140, 140, 140, 255});
            size = engine::Vec2{0.0f, 6.0f};
            break;
        }
        used.x = std::max(used.x, size.x);
        // Heights add up with spacing after each row: rows of 14 and 6 give 14 + 2 + 6 + 2 = 24.
        // The final size takes the last spacing off again, giving 22, and is held at zero when
        // there are no rows.
        used.y += size.y + row_spacing;
    }
    // The window sizes itself to what its rows used.
    ImGui::Dummy(ImVec2(used.x, std::max(used.y - row_spacing, 0.0f)));
    engine::end_area(gui);
}

} // namespace vosk_client
