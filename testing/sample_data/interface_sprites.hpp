#pragma once

// The window sprites of the generated interface sheet: every sprite that a generated dialog
// layout names outside the grid and HUD sprites, painted at the size of the widget that names it
// from what its name says. Names read "<WINDOW>_<KIND>[_<WORD>…][_<STATE>]":
// - BG (a window's background: a frame, and a title bar holding the words when there are any),
//   PAPER (the same on parchment, for windows whose own texts are black),
//   TOP, MIDDLE and BOTTOM (the pieces of a tiled or cut frame; the top piece has the title bar,
//   with the words when there are any, which windows that write their own title leave out), BAR (a strip,
//   the words centred on it), WELL (the dark inset behind an edit box or a list), MARK (a dot);
// - BTN, TAB and RADIO with the state NORMAL, OVER, DOWN, BLINK or DISABLE last (a button face with
//   the words as its caption, lit when hovered, sunk when pressed, grey when disabled), CHECK and
//   UNCHECK (a box with or without its tick), THUMB (a scroll box).
// Words are upper case and drawn capitalised (small words after the first in lower case, "OK" as it is);
// CLOSE, PLUS, MINUS, PREV, NEXT, BACKSPACE, FOLD, UNFOLD, LEFT and RIGHT are drawn as symbols.
// Names are unique per size: two widgets of different sizes name different sprites.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/files/layout_writer.hpp"
#include "testing/sample_data/canvas.hpp"

namespace vosk_testing_sample_data {

struct SpriteRequest {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    auto operator<=>(const SpriteRequest&) const = default;
};

// Every sprite name of module 0 in the layouts that `is_window_sprite` accepts, with the largest
// size a widget naming it has, in name order.
[[nodiscard]] std::vector<SpriteRequest>
window_sprite_requests(const std::vector<std::pair<std::string_view, vosk_testing_files::LayoutElement>>& layouts);

// True for names of the grammar above (not the numbered grid cells or the HUD's named sprites).
[[nodiscard]] bool is_window_sprite(std::string_view name);

// The text a name's words stand for ("EXIT_BTN_SELECT_CHARACTER_OVER" → "Select Character").
[[nodiscard]] std::string sprite_caption(std::string_view name);

[[nodiscard]] Canvas paint_window_sprite(const SpriteRequest& request);

} // namespace vosk_testing_sample_data
