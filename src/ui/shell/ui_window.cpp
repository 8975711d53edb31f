#include "src/ui/shell/ui_window.hpp"

#include <cmath>

#include <imgui.h>

#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"

namespace vosk_client {

namespace {

constexpr engine::Color32 modal_dimming{0, 0, 0, 144};

} // namespace

engine::AreaOptions DialogWindow::area(engine::Vec2 size, engine::Vec2 screen) const {
    engine::AreaOptions options;
    options.id = title;
    options.fixed_size = size;
    switch (placement.kind) {
    case WindowPlacement::Kind::Toolkit:
        options.movable = true;
        break;
    case WindowPlacement::Kind::Anchored:
        options.fixed_pos = screen * placement.anchor + placement.offset;
        options.pivot = placement.anchor;
        break;
    case WindowPlacement::Kind::Fixed:
        options.fixed_pos = placement.offset;
        break;
    case WindowPlacement::Kind::Initial:
        options.default_pos = (screen - size) * placement.anchor + placement.offset;
        options.movable = true;
        break;
    }
    return options;
}

void DialogWindow::begin(engine::GuiContext& gui, const Dialog& shown) const {
    const engine::Vec2 size{shown.width, shown.height};
    (void)engine::begin_area(gui, area(size, gui.screen_size()));
    if (fill) {
        const ImVec2 pos = ImGui::GetWindowPos();
        engine::Painter(gui).rect_filled(engine::Rect::from_min_size(engine::Vec2{pos.x, pos.y}, size), *fill);
    }
}

void drag_area_by_free_points(engine::GuiContext& gui, engine::Vec2 size) {
    gui.activate();
    const ImVec2 pos = ImGui::GetWindowPos();
    const engine::Vec2 top_left{pos.x, pos.y};
    const engine::Response drag =
        engine::reserve(gui, "drag_area", engine::Rect::from_min_size(top_left, size), engine::Sense::Drag);
    if (drag.dragged) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        ImGui::SetWindowPos(ImVec2(pos.x + delta.x, pos.y + delta.y));
    }
}

void show_modal_layer(engine::GuiContext& gui, std::string_view id) {
    const engine::Vec2 screen = gui.screen_size();
    engine::AreaOptions options;
    options.id = std::string(id);
    options.fixed_pos = engine::Vec2{0.0f};
    options.fixed_size = screen;
    options.layer = engine::GuiLayer::Middle;
    (void)engine::begin_area(gui, options);
    const engine::Rect all{engine::Vec2{0.0f}, screen};
    (void)engine::reserve(gui, "modal", all, engine::Sense::ClickAndDrag);
    engine::Painter(gui).rect_filled(all, modal_dimming);
    engine::end_area(gui);
}

bool beyond_horizontal_distance(const engine::Vec3& a, const engine::Vec3& b, float limit) noexcept {
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return std::sqrt(dx * dx + dy * dy) > static_cast<double>(limit);
}

} // namespace vosk_client
