// Drawing of gauges and scroll bars.

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/draw_text.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

// The gauge's text with a one-point black shadow to the lower right, centred in `rect`.
void draw_gauge_text(engine::GuiContext& gui, const engine::Rect& rect, std::string_view text) {
    const engine::Vec2 origin = engine::area_origin(gui);
    const engine::Rect relative = rect.translate(-origin);
    engine::LayoutJob shadow;
    engine::TextFormat format;
    format.size = ImGui::GetFontSize();
    format.color = engine::Color32::black();
    shadow.append(std::string(text), format);
    // Widgets drawn later over the text still take the pointer.
    (void)DrawText::add_label_in(gui, relative.translate(engine::Vec2{1.0f, 1.0f}), std::move(shadow));
    ImGui::SetItemAllowOverlap();
    (void)DrawText::add_label_in(gui, relative, text);
    ImGui::SetItemAllowOverlap();
}

// start + (p − top) × steps / (bottom − top) truncated toward zero, saturated to 32 bits; a value
// that is not a number (a bar exactly as tall as its box) gives start.
std::int32_t dragged_value(std::int32_t start, std::int64_t steps, float p, float top, float bottom) {
    const double v = double(start) + double(p - top) * double(steps) / double(bottom - top);
    return std::isnan(v) ? start : vosk_core::saturating_cast<std::int32_t>(v);
}

// Dragging and the thumb of a bar with scroll steps.
void draw_thumb(engine::GuiContext& gui, const Scrollbox& box, const engine::Response& response,
                const ScrollBinding& scroll) {
    const std::int64_t steps = std::int64_t{scroll.end} - scroll.extent - scroll.start;
    const float top = response.rect.min.y + box.height * 0.5f;
    const float bottom = response.rect.max.y - box.height * 0.5f;
    // A box taller than its bar leaves no interval to drag along: the drag is ignored.
    if (response.interact_pointer_pos && bottom >= top) {
        const float p = std::clamp(response.interact_pointer_pos->y, top, bottom);
        *scroll.value = dragged_value(scroll.start, steps, p, top, bottom);
    }
    if (area_shows(gui, response.rect) && box.sprite) {
        const double travel = std::max(0.0f, bottom - top);
        // A value the window left outside its range (the list shrank) shows at the nearer end.
        const std::int64_t step = std::clamp(*scroll.value - std::int64_t{scroll.start}, std::int64_t{0}, steps);
        const double y = double(step) * travel / double(steps);
        paint_sprite(gui, box.sprite, engine::Vec2{response.rect.min.x, response.rect.min.y + float(y)});
    }
}

} // namespace

void draw_widget(const Gauge& gauge, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(gauge.id)) {
        return;
    }
    const GaugeBinding* bound = bindings.get_gauge(gauge.id);
    const float value = bound != nullptr ? bound->value : 0.5f;
    const std::string_view text = bound != nullptr ? bound->text : std::string_view{};
    const engine::Rect rect =
        widget_rect(gui, gauge.x, gauge.y, gauge.offset_x, gauge.offset_y, gauge.width, gauge.height);
    const engine::Response response =
        engine::reserve(gui, widget_gui_id("gauge", gauge.id), rect, engine::Sense::Click);
    if (area_shows(gui, rect)) {
        if (gauge.sprite_background) {
            gauge.sprite_background->draw_stretched(gui, rect);
        }
        const float filled = value * gauge.width;
        if (filled > 0.5f && gauge.sprite_foreground) {
            gauge.sprite_foreground->draw_stretched(gui, engine::Rect{rect.min, {rect.min.x + filled, rect.max.y}});
        }
        if (!text.empty()) {
            draw_gauge_text(gui, rect, text);
        }
    }
    bindings.set_response(gauge.id, response);
}

void draw_widget(const Scrollbar& scrollbar, engine::GuiContext& gui, DataBindings& bindings) {
    const ScrollBinding* scroll = bindings.get_scroll(scrollbar.list_box_id);
    if (!bindings.get_visible(scrollbar.id) || scroll == nullptr || scroll->value == nullptr) {
        return;
    }
    const engine::Rect rect = widget_rect(gui, scrollbar.x, scrollbar.y, scrollbar.offset_x, scrollbar.offset_y,
                                          scrollbar.width, scrollbar.height);
    const engine::Response response =
        engine::reserve(gui, widget_gui_id("scrollbar", scrollbar.id), rect, engine::Sense::ClickAndDrag);
    const std::int64_t steps = std::int64_t{scroll->end} - scroll->extent - scroll->start;
    if (steps > 0 && scrollbar.scroll_box) {
        draw_thumb(gui, *scrollbar.scroll_box, response, *scroll);
    }
    bindings.set_response(scrollbar.id, response);
    if (pointer_over_shown(gui, rect)) {
        scroll_by_wheel(gui, bindings, scrollbar.list_box_id);
    }
}

} // namespace vosk_client
