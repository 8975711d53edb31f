/*
 * Places dialog windows, keeps draggable ones within reach and provides the dimmed layer behind
 * modal dialogs. `begin` corrects a stored position first, then opens the area and paints its
 * background; it leaves the area open for the caller to draw in and end. Dragging works on that
 * open window, so it belongs between the two.
 */
#include "src/ui/shell/ui_window.hpp"

#include <cmath>

#include <glm/common.hpp>
#include <imgui.h>

#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"

namespace vosk_client {

namespace {

// Black at 144 of 255, about 56 percent opaque.
constexpr engine::Color32 modal_dimming{0, 0, 0, 144};

// A screen without extent gives no usable bounds, so positions are then left uncorrected.
bool has_area(engine::Vec2 screen) {
    return screen.x > 0.0f && screen.y > 0.0f;
}

// Where a window is put: wholly on the screen, or from its top-left corner (its title and close
// button) when it is larger.
engine::Vec2 put_on_screen(engine::Vec2 top_left, engine::Vec2 size, engine::Vec2 screen) {
    // The maximum is applied last, so the top-left corner wins. On a screen 800 wide, a window of
    // 300 at 600 moves to 500; one of 1000 gets the limit -200 and ends at 0.
    return has_area(screen) ? glm::max(glm::min(top_left, screen - size), engine::Vec2{0.0f}) : top_left;
}

// Where a window that may be dragged is kept, on each side: wholly on the screen; a larger one keeps
// covering it, so that either end can be brought into view.
engine::Vec2 keep_on_screen(engine::Vec2 top_left, engine::Vec2 size, engine::Vec2 screen) {
    // Negative when the window is larger, which is why both bounds are sorted around 0. On a
    // screen 800 wide, a window of 300 may lie from 0 to 500, one of 1000 from -200 to 0.
    const engine::Vec2 room = screen - size;
    return glm::clamp(top_left, glm::min(room, engine::Vec2{0.0f}), glm::max(room, engine::Vec2{0.0f}));
}

} // namespace

engine::AreaOptions DialogWindow::area(engine::Vec2 size, engine::Vec2 screen) const {
    engine::AreaOptions options;
    // The title doubles as the area's id; `keep_reachable` looks the window up by the same text.
    options.id = title;
    options.fixed_size = size;
    switch (placement.kind) {
    case WindowPlacement::Kind::Toolkit:
        options.movable = true;
        break;
    case WindowPlacement::Kind::Anchored:
        options.fixed_pos = screen * placement.anchor + placement.offset;
        // The same fraction is used on the window, so an anchor of 0.5 puts its centre on the
        // screen's centre and 1 aligns the far edges, before the offset.
        options.pivot = placement.anchor;
        break;
    case WindowPlacement::Kind::Fixed:
        options.fixed_pos = put_on_screen(placement.offset, size, screen);
        break;
    case WindowPlacement::Kind::Initial:
        // The anchor divides the free space: 800 less 300 at 0.5 gives 250. This is only a
        // default, so a drag can replace it.
        options.default_pos = put_on_screen((screen - size) * placement.anchor + placement.offset, size, screen);
        options.movable = true;
        break;
    }
    return options;
}

void DialogWindow::begin(engine::GuiContext& gui, const Dialog& shown) const {
    const engine::Vec2 size{shown.width, shown.height};
    const engine::Vec2 screen = gui.screen_size();
    // Done before the area opens, so a window left outside by a smaller screen is brought back.
    if (movable() && has_area(screen)) {
        keep_reachable(gui, size, screen);
    }
    (void)engine::begin_area(gui, area(size, screen));
    // Painted before the caller draws its widgets, so it lies behind them.
    if (fill) {
        const ImVec2 pos = ImGui::GetWindowPos();
        engine::Painter(gui).rect_filled(engine::Rect::from_min_size(engine::Vec2{pos.x, pos.y}, size), *fill);
    }
}

void DialogWindow::keep_reachable(engine::GuiContext& gui, engine::Vec2 size, engine::Vec2 screen) const {
    const std::optional<engine::AreaPlace> place = engine::area_place(gui, title);
    // A window shown again after a pause with a placement of its own is placed afresh.
    if (!place || (!place->shown_last_frame && placement.kind == WindowPlacement::Kind::Initial)) {
        return;
    }
    const engine::Vec2 kept = keep_on_screen(place->position, size, screen);
    if (kept != place->position) {
        engine::move_area(gui, title, kept);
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
        // Adds this frame's mouse movement to the position just read, so the window follows the
        // pointer step by step.
        ImGui::SetWindowPos(ImVec2(pos.x + delta.x, pos.y + delta.y));
    }
}

// Must be called in every frame the dialog is up: `ui_modal_keys_system` clears the mark each
// frame and takes the keys only if it was set again.
void show_modal_layer(engine::GuiContext& gui, UiModalKeys& keys, std::string_view id) {
    keys.modal_shown = true;
    const engine::Vec2 screen = gui.screen_size();
    engine::AreaOptions options;
    options.id = std::string(id);
    options.fixed_pos = engine::Vec2{0.0f};
    options.fixed_size = screen;
    // Below the Foreground layer, where the number dialog draws, so that dialog stays bright and
    // clickable.
    options.layer = engine::GuiLayer::Middle;
    (void)engine::begin_area(gui, options);
    const engine::Rect all{engine::Vec2{0.0f}, screen};
    (void)engine::reserve(gui, "modal", all, engine::Sense::ClickAndDrag);
    engine::Painter(gui).rect_filled(all, modal_dimming);
    engine::end_area(gui);
}

// Ignores z and is strict: offsets of 3 and 4 give 5, which is not beyond a limit of 5. Doubles
// keep the squares of large coordinates from overflowing a float.
bool beyond_horizontal_distance(const engine::Vec3& a, const engine::Vec3& b, float limit) noexcept {
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return std::sqrt(dx * dx + dy * dy) > static_cast<double>(limit);
}

} // namespace vosk_client
