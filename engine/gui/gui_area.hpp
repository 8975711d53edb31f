#pragma once

// GUI windows and areas: an id, a layer, a position (fixed, or a default) with a pivot, and the
// frame options the windows use. `begin_area` must always be matched by `end_area`; it returns
// whether the contents are visible (false when collapsed or closed). Main thread, inside a frame.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/gui/gui_context.hpp"

namespace engine {

struct AreaOptions {
    std::string id;    // identity; stays stable while the title changes
    std::string title; // shown in the title bar; the id when empty
    GuiLayer layer = GuiLayer::Middle;
    std::optional<Vec2> fixed_pos;   // screen position, every frame
    std::optional<Vec2> default_pos; // screen position, first frame only
    Vec2 pivot{0.0f};                // the part of the window placed at the position (0..1 each)
    std::optional<Vec2> default_size;
    std::optional<Vec2> fixed_size;
    bool title_bar = false;
    bool frame = false; // background and border
    bool resizable = false;
    bool movable = false;
    bool collapsible = false;
    bool scroll = false;
    bool interactable = true; // false: the pointer passes through
    bool auto_resize = false;
    bool* open = nullptr; // a close button that clears it
};

bool begin_area(GuiContext& gui, const AreaOptions& options);
void end_area(GuiContext& gui);

// Where the area of `id` stands on the screen and whether it was shown in the last frame; none for
// an area never shown.
struct AreaPlace {
    Vec2 position;
    bool shown_last_frame = false;
};
[[nodiscard]] std::optional<AreaPlace> area_place(GuiContext& gui, std::string_view id);
// Moves the area of `id` to a screen position, before it is begun in this frame.
void move_area(GuiContext& gui, std::string_view id, Vec2 position);

// A tooltip window on the top layer at a screen position; the pointer passes through it. Always
// call `end_area`.
bool begin_tooltip_area(GuiContext& gui, std::string_view id, Vec2 position);

// The top-left corner of the current area's contents, and the rectangle they have used so far.
[[nodiscard]] Vec2 area_origin(GuiContext& gui);
[[nodiscard]] Vec2 area_used_max(GuiContext& gui);

} // namespace engine
