#pragma once

// Clickable regions. `reserve` claims a rectangle (screen points) in the current area with a sense
// and reports this frame's interaction with it. The area's used rectangle grows to include it; the
// layout cursor does not move. Main thread, inside a frame and an area.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"

namespace engine {

enum class Sense : std::uint8_t { Hover = 0, Click = 1, Drag = 2, ClickAndDrag = 3 };

[[nodiscard]] constexpr bool senses(Sense s, Sense what) noexcept {
    return (static_cast<std::uint8_t>(s) & static_cast<std::uint8_t>(what)) != 0;
}

struct Response {
    Rect rect;
    Sense sense = Sense::Hover;
    bool hovered = false;
    bool clicked = false; // primary button pressed and released on it (not a drag)
    bool secondary_clicked = false;
    bool middle_clicked = false;
    bool double_clicked = false;
    bool pointer_down_on = false; // a button went down on it and is still held
    bool dragged = false;         // held by the primary button and moved past the drag threshold
    bool drag_released = false;   // a drag of it ended this frame
    bool has_focus = false;
    bool lost_focus = false;
    bool changed = false; // set by widgets that changed their value
    std::optional<Vec2> interact_pointer_pos;

    void mark_changed() noexcept { changed = true; }
};

// Whether a widget was drawn this frame and clicked (widgets that were not drawn give no response).
[[nodiscard]] inline bool clicked(const std::optional<Response>& response) noexcept {
    return response.has_value() && response->clicked;
}

Response reserve(GuiContext& gui, std::string_view id, const Rect& rect, Sense sense);

// While `response` is hovered: `text` in a tooltip by the pointer (the "__tooltip" window).
void show_hover_text(GuiContext& gui, const Response& response, std::string_view text);

} // namespace engine
