/*
 * Holds the shared helpers for placing, clipping, sensing and scrolling widgets on top of Dear
 * ImGui. Layout positions become screen rectangles, which are tested for visibility, reserved for
 * input or painted. A ChildArea borrows the current window's layout state between its constructor
 * and end(), so that children lay themselves out from a corner of their own. What they used can
 * then be passed to allocate_used, which counts it in the parent. The helpers that call ImGui
 * directly activate the GUI context first, since ImGui works on a global current context.
 */
#include "src/ui/widgets/widget_area.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "src/ui/widgets/data_bindings.hpp"

namespace vosk_client {

engine::Rect widget_rect(engine::GuiContext& gui, float x, float y, float offset_x, float offset_y, float width,
                         float height) {
    // With the origin at 100, x = 10 and offset_x = 4 the left edge is 114, and a width of 50 puts
    // the right edge at 164.
    const engine::Vec2 min = engine::area_origin(gui) + engine::Vec2{x + offset_x, y + offset_y};
    return engine::Rect::from_min_size(min, engine::Vec2{width, height});
}

bool area_shows(engine::GuiContext& gui, const engine::Rect& rect) {
    gui.activate();
    // The read accessor does not mark the window as written to, as GetCurrentWindow does.
    return !ImGui::GetCurrentWindowRead()->SkipItems && engine::Painter(gui).is_visible(rect);
}

WidgetGuiId::WidgetGuiId(std::string_view kind, std::int32_t id) noexcept {
    const auto result = fmt::format_to_n(text_.data(), text_.size(), "{}#{}", kind, id);
    // format_to_n returns the length the whole text would have had, so it is cut to what the
    // buffer holds.
    size_ = std::min(result.size, text_.size());
}

void paint_sprite(engine::GuiContext& gui, const std::optional<UiSprite>& sprite, engine::Vec2 pos) {
    if (sprite) {
        sprite->draw(gui, pos);
    }
}

// Returns a reference to one of the arguments, so neither may be a temporary that ends before the
// result is used.
const std::optional<UiSprite>& sprite_or(const std::optional<UiSprite>& chosen,
                                         const std::optional<UiSprite>& fallback) {
    return chosen ? chosen : fallback;
}

// The layout state of a window that a child area replaces for its duration, as floats: cursor
// start, cursor, cursor max, previous line's cursor, previous and current line sizes (2 each), and
// the previous and current line's text base offsets.
struct ChildArea::Saved {
    // The order of the values must match the indices in `put`.
    static std::array<float, 14> take(const ImGuiWindow& w) {
        const ImGuiWindowTempData& d = w.DC;
        return {d.CursorStartPos.x,       d.CursorStartPos.y,      d.CursorPos.x,         d.CursorPos.y,
                d.CursorMaxPos.x,         d.CursorMaxPos.y,        d.CursorPosPrevLine.x, d.CursorPosPrevLine.y,
                d.PrevLineSize.x,         d.PrevLineSize.y,        d.CurrLineSize.x,      d.CurrLineSize.y,
                d.PrevLineTextBaseOffset, d.CurrLineTextBaseOffset};
    }
    static void put(ImGuiWindow& w, const std::array<float, 14>& s) {
        ImGuiWindowTempData& d = w.DC;
        d.CursorStartPos = ImVec2(s[0], s[1]);
        d.CursorPos = ImVec2(s[2], s[3]);
        d.CursorMaxPos = ImVec2(s[4], s[5]);
        d.CursorPosPrevLine = ImVec2(s[6], s[7]);
        d.PrevLineSize = ImVec2(s[8], s[9]);
        d.CurrLineSize = ImVec2(s[10], s[11]);
        d.PrevLineTextBaseOffset = s[12];
        d.CurrLineTextBaseOffset = s[13];
    }
};

ChildArea::ChildArea(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect)
    : gui_(&gui), min_(rect.min) {
    gui.activate();
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    saved_ = Saved::take(window);
    ImVec2 min(rect.min.x, rect.min.y);
    // An inverted rectangle (a tabbed pane starting past the parent's used corner) clips everything.
    ImVec2 max(std::max(rect.min.x, rect.max.x), std::max(rect.min.y, rect.max.y));
    // Testing the minimum is enough: std::max keeps its first argument when the second is NaN, so
    // a NaN in rect.max falls back to the minimum.
    if (std::isnan(min.x) || std::isnan(min.y)) {
        // So does one at no place (a damaged layout's "nan"): the GUI toolkit cannot order such a
        // clip rectangle, so the area stands empty at the corner of what the window shows.
        min = max = ImGui::GetWindowDrawList()->GetClipRectMin();
        // end() builds the used rectangle from this corner, so it has to move along with the clip
        // rectangle.
        min_ = engine::Vec2{min.x, min.y};
    }
    // Start, cursor and maximum all sit at the corner, so an area without children reports an
    // empty used rectangle, and the zero line sizes keep the parent's current row from shifting
    // the first child.
    Saved::put(window, {min.x, min.y, min.x, min.y, min.x, min.y, min.x, min.y, 0, 0, 0, 0, 0, 0});
    // The last argument intersects with the clip rectangle in force, so children cannot paint
    // outside the parent's.
    ImGui::PushClipRect(min, max, true);
    ImGui::PushID(id.data(), id.data() + id.size());
}

ChildArea::~ChildArea() {
    (void)end();
}

// Closes the area once; later calls, the destructor's included, return the stored rectangle. It
// must run with the same window current as the constructor did, and nested areas must end
// innermost first, or the saved state goes back in the wrong place.
engine::Rect ChildArea::end() {
    if (open_) {
        open_ = false;
        gui_->activate();
        ImGuiWindow& window = *ImGui::GetCurrentWindow();
        // Must be read before the parent's state is put back, which overwrites CursorMaxPos.
        used_ = engine::Rect{min_, engine::Vec2{window.DC.CursorMaxPos.x, window.DC.CursorMaxPos.y}};
        ImGui::PopID();
        ImGui::PopClipRect();
        Saved::put(window, saved_);
    }
    return used_;
}

engine::Response reserve_hover(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect) {
    engine::Response response = engine::reserve(gui, id, rect, engine::Sense::Hover);
    // Applies to the item submitted last, so it must directly follow the reservation. It lets
    // widgets placed later over the same rectangle take the pointer.
    ImGui::SetItemAllowOverlap();
    return response;
}

engine::Response reserve_sensing(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect,
                                 engine::Sense sense) {
    return sense == engine::Sense::Hover ? reserve_hover(gui, id, rect) : engine::reserve(gui, id, rect, sense);
}

engine::Response allocate_used(engine::GuiContext& gui, std::string_view id, const engine::Rect& used) {
    gui.activate();
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    window.DC.CursorPos = ImVec2(used.min.x, used.min.y);
    // Grows the window's content extent to take in the rectangle and moves the cursor below it.
    ImGui::ItemSize(ImVec2(used.width(), used.height()));
    return reserve_hover(gui, id, used);
}

engine::Galley layout_caption(engine::GuiContext& gui, std::string_view text, float width, engine::Color32 color) {
    engine::LayoutJob job;
    engine::TextFormat format;
    format.size = 12.0f;
    format.color = color;
    job.append(std::string(text), format);
    job.wrap_width = width;
    // One row, broken at any character and ended with an ellipsis, so a long caption is cut at
    // `width` and does not wrap.
    job.max_rows = 1;
    job.break_anywhere = true;
    job.overflow_character = U'\u2026';
    return engine::layout_text(gui, std::move(job));
}

bool pointer_over_shown(engine::GuiContext& gui, const engine::Rect& rect) {
    gui.activate();
    // The flag keeps this true while another item is held down, and the final argument clips the
    // rectangle, so a part scrolled out of view does not count.
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
           ImGui::IsMouseHoveringRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), true);
}

// Moves the bound value by one step per call, however far the wheel turned; the bindings are
// const, but the value is written through its pointer.
void scroll_by_wheel(engine::GuiContext& gui, const DataBindings& bindings, std::int32_t list_id) {
    const float amount = gui.input().scroll_delta().y;
    const ScrollBinding* scroll = bindings.get_scroll(list_id);
    if (amount == 0.0f || scroll == nullptr || scroll->value == nullptr) {
        return;
    }
    std::int32_t& value = *scroll->value;
    // In 64 bits: end − extent may leave the 32-bit range.
    const std::int64_t last = std::int64_t{scroll->end} - std::int64_t{scroll->extent};
    // Wheel up lowers the value, down to `start`. With end 20 and extent 8 the last position is
    // 12, so 11 becomes 12 and 12 stays. With end 3 and extent 8 it is -5, so a list that fits
    // does not move down from 0.
    if (amount > 0.0f && value > scroll->start) {
        --value;
    } else if (amount < 0.0f && std::int64_t{value} < last) {
        ++value;
    }
}

} // namespace vosk_client
