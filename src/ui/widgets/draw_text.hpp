#pragma once

// Text placed by the fixed pixel positions of a dialog layout, relative to the current GUI area's
// origin (the top-left corner of its used rectangle, the origin the widgets use). None of these
// sets a colour, font or size of its own: plain strings take the GUI style's text colour and font
// size, styled text keeps what the caller set. Each grows the area's used rectangle and leaves the
// layout cursor where it was. Main thread, inside a frame and an area.

#include <functional>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/text_layout.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

struct DrawText {
    // A widget that draws itself at the GUI's layout cursor and returns its response.
    using AddWidget = std::function<engine::Response(engine::GuiContext&)>;

    // Adds the widget with its top-left corner at origin + position, in a single top-aligned row
    // that runs to the used rectangle's far corner; a label added so does not wrap.
    static engine::Response add_at(engine::GuiContext& gui, engine::Vec2 position, const AddWidget& widget);
    // A plain one-line label at origin + position.
    static engine::Response add_label_at(engine::GuiContext& gui, engine::Vec2 position, std::string_view text);
    // A label wrapped at the rectangle's width and centred in it, both ways; the rectangle is
    // relative to the origin. The response covers the rectangle.
    static engine::Response add_label_in(engine::GuiContext& gui, const engine::Rect& rect, std::string_view text);
    static engine::Response add_label_in(engine::GuiContext& gui, const engine::Rect& rect, engine::LayoutJob text);
    // Moves each of the galley's rows to the middle of `width`, as `add_label_in` places them.
    static void centre_rows(engine::Galley& galley, float width);
};

} // namespace vosk_client
