#pragma once

// One-line HUD texts in a colour of their own, centred in a rectangle relative to the current
// area's origin (draw_text.hpp). Main thread, inside a frame and an area.

#include <string_view>

#include "engine/gui/fonts.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/gui/response.hpp"

namespace vosk_client {

// `size` 0: the GUI's current font size.
void hud_label_in(engine::GuiContext& gui, const engine::Rect& rect, std::string_view text, engine::Color32 color,
                  const engine::FontFamily& family = engine::FontFamily::proportional(), float size = 0.0f);

// A one-line label in the GUI's font with its top-left corner at origin + `position`.
engine::Response hud_label_at(engine::GuiContext& gui, engine::Vec2 position, std::string_view text,
                              engine::Color32 color);

} // namespace vosk_client
