#include "src/ui/widgets/widget_area.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "src/ui/widgets/data_bindings.hpp"

namespace vosk_client {

engine::Rect widget_rect(engine::GuiContext& gui, float x, float y, float offset_x, float offset_y, float width,
                         float height) {
    const engine::Vec2 min = engine::area_origin(gui) + engine::Vec2{x + offset_x, y + offset_y};
    return engine::Rect::from_min_size(min, engine::Vec2{width, height});
}

bool area_shows(engine::GuiContext& gui, const engine::Rect& rect) {
    gui.activate();
    return !ImGui::GetCurrentWindowRead()->SkipItems && engine::Painter(gui).is_visible(rect);
}

std::string widget_gui_id(std::string_view kind, std::int32_t id) {
    return fmt::format("{}#{}", kind, id);
}

void paint_sprite(engine::GuiContext& gui, const std::optional<UiSprite>& sprite, engine::Vec2 pos) {
    if (sprite) {
        sprite->draw(gui, pos);
    }
}

const std::optional<UiSprite>& sprite_or(const std::optional<UiSprite>& chosen,
                                         const std::optional<UiSprite>& fallback) {
    return chosen ? chosen : fallback;
}

namespace {

// The layout state of a window that a child area replaces for its duration.
struct SavedLayout {
    ImVec2 start, pos, max, prev_line_pos, prev_line_size, curr_line_size;
    float prev_line_base = 0.0f, curr_line_base = 0.0f;

    explicit SavedLayout(const ImGuiWindow& w)
        : start(w.DC.CursorStartPos), pos(w.DC.CursorPos), max(w.DC.CursorMaxPos),
          prev_line_pos(w.DC.CursorPosPrevLine), prev_line_size(w.DC.PrevLineSize), curr_line_size(w.DC.CurrLineSize),
          prev_line_base(w.DC.PrevLineTextBaseOffset), curr_line_base(w.DC.CurrLineTextBaseOffset) {}

    void restore(ImGuiWindow& w) const {
        w.DC.CursorStartPos = start;
        w.DC.CursorPos = pos;
        w.DC.CursorMaxPos = max;
        w.DC.CursorPosPrevLine = prev_line_pos;
        w.DC.PrevLineSize = prev_line_size;
        w.DC.CurrLineSize = curr_line_size;
        w.DC.PrevLineTextBaseOffset = prev_line_base;
        w.DC.CurrLineTextBaseOffset = curr_line_base;
    }
};

} // namespace

engine::Rect child_area(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect,
                        const std::function<void()>& draw) {
    gui.activate();
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const SavedLayout saved(window);
    const ImVec2 min(rect.min.x, rect.min.y);
    // An inverted rectangle (a tabbed pane starting past the parent's used corner) clips everything.
    const ImVec2 max(std::max(rect.min.x, rect.max.x), std::max(rect.min.y, rect.max.y));
    window.DC.CursorStartPos = window.DC.CursorPos = window.DC.CursorMaxPos = window.DC.CursorPosPrevLine = min;
    window.DC.PrevLineSize = window.DC.CurrLineSize = ImVec2(0.0f, 0.0f);
    window.DC.PrevLineTextBaseOffset = window.DC.CurrLineTextBaseOffset = 0.0f;
    ImGui::PushClipRect(min, max, true);
    ImGui::PushID(id.data(), id.data() + id.size());
    draw();
    ImGui::PopID();
    ImGui::PopClipRect();
    const engine::Rect used{rect.min, engine::Vec2{window.DC.CursorMaxPos.x, window.DC.CursorMaxPos.y}};
    saved.restore(window);
    return used;
}

engine::Response reserve_hover(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect) {
    engine::Response response = engine::reserve(gui, id, rect, engine::Sense::Hover);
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
    job.max_rows = 1;
    job.break_anywhere = true;
    job.overflow_character = U'\u2026';
    return engine::layout_text(gui, std::move(job));
}

bool pointer_over_shown(engine::GuiContext& gui, const engine::Rect& rect) {
    gui.activate();
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
           ImGui::IsMouseHoveringRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), true);
}

void scroll_by_wheel(engine::GuiContext& gui, const DataBindings& bindings, std::int32_t list_id) {
    const float amount = gui.input().scroll_delta().y;
    const ScrollBinding* scroll = bindings.get_scroll(list_id);
    if (amount == 0.0f || scroll == nullptr || scroll->value == nullptr) {
        return;
    }
    std::int32_t& value = *scroll->value;
    // In 64 bits: end − extent may leave the 32-bit range.
    const std::int64_t last = std::int64_t{scroll->end} - std::int64_t{scroll->extent};
    if (amount > 0.0f && value > scroll->start) {
        --value;
    } else if (amount < 0.0f && std::int64_t{value} < last) {
        ++value;
    }
}

} // namespace vosk_client
