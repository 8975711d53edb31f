#pragma once

// Helpers the widget kinds share: the widget rectangle against the current area's origin, whether
// a rectangle shows in the area, sprite painting, child areas and captions. Main thread, inside a
// frame and an area.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/resources/ui_sprite.hpp"

namespace vosk_client {

// origin + (x, y) + (offset_x, offset_y), size (width, height).
[[nodiscard]] engine::Rect widget_rect(engine::GuiContext& gui, float x, float y, float offset_x, float offset_y,
                                       float width, float height);

// The rectangle meets the area's clip rectangle and the area is shown.
[[nodiscard]] bool area_shows(engine::GuiContext& gui, const engine::Rect& rect);

// The GUI id of a widget: its kind and its id, formatted without allocating.
class WidgetGuiId {
public:
    WidgetGuiId(std::string_view kind, std::int32_t id) noexcept;
    // NOLINTNEXTLINE(google-explicit-constructor): used where a string_view is wanted
    operator std::string_view() const noexcept { return std::string_view(text_.data(), size_); }

private:
    std::array<char, 48> text_{};
    std::size_t size_ = 0;
};
[[nodiscard]] inline WidgetGuiId widget_gui_id(std::string_view kind, std::int32_t id) noexcept {
    return WidgetGuiId(kind, id);
}

// Paints a present sprite unscaled, untinted, with its top-left corner at `pos`.
void paint_sprite(engine::GuiContext& gui, const std::optional<UiSprite>& sprite, engine::Vec2 pos);

// The first present sprite of the two, or none.
[[nodiscard]] const std::optional<UiSprite>& sprite_or(const std::optional<UiSprite>& chosen,
                                                       const std::optional<UiSprite>& fallback);

// A child area on `rect`: its origin is the rectangle's top-left corner, it clips to the rectangle
// and its used rectangle starts empty there. Returns the used rectangle when `draw` is done.
class ChildArea {
public:
    ChildArea(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect);
    ChildArea(const ChildArea&) = delete;
    ChildArea& operator=(const ChildArea&) = delete;
    ~ChildArea();
    // Ends the area (once) and gives its used rectangle.
    engine::Rect end();

private:
    struct Saved;
    engine::GuiContext* gui_;
    engine::Vec2 min_;
    std::array<float, 14> saved_{};
    engine::Rect used_;
    bool open_ = true;
};
template <class Draw>
engine::Rect child_area(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect, Draw&& draw) {
    ChildArea area(gui, id, rect);
    std::forward<Draw>(draw)();
    return area.end();
}

// Reserves a rectangle that senses hovering only and lets widgets drawn later over it take the
// pointer (a background image does not block the buttons on it).
engine::Response reserve_hover(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect);

// Reserves a rectangle with a sense: hover-only ones as `reserve_hover`.
engine::Response reserve_sensing(engine::GuiContext& gui, std::string_view id, const engine::Rect& rect,
                                 engine::Sense sense);

// Allocates a child area's used rectangle in the parent with hover sense, moving the parent's
// layout cursor below it.
engine::Response allocate_used(engine::GuiContext& gui, std::string_view id, const engine::Rect& used);

// A caption of one row at size 12 in the GUI's default family, cut anywhere with "…" at `width`.
[[nodiscard]] engine::Galley layout_caption(engine::GuiContext& gui, std::string_view text, float width,
                                            engine::Color32 color);

// The pointer is over the shown part of `rect` and no other window covers it there.
[[nodiscard]] bool pointer_over_shown(engine::GuiContext& gui, const engine::Rect& rect);

// One wheel step on the scroll binding of `list_id`: away from the user lowers the value towards the
// range start, towards the user raises it towards end − extent. Nothing without a binding or wheel.
struct DataBindings;
void scroll_by_wheel(engine::GuiContext& gui, const DataBindings& bindings, std::int32_t list_id);

} // namespace vosk_client
