#pragma once

// Dialog layouts of the windows that bind widgets by id, each holding the ids its window uses (plus
// a few of the chat box's hidden ones and a background image) with a button fifth, like the sample
// layouts, and sprites of the generated interface sheet
// ("UI_0" … "UI_47", module 0) and sounds 1 to 9:
// - "MSGBOX.XML": 280 wide; top, middle and bottom images 5, 6, 7 (26, 22 and 59 high); OK 255 and
//   Cancel 256 (64 × 24).
// - "DLGNINPUT.XML": 200 × 240; edit box 2 (digits only); Cancel 3, remove-last 4, OK 5, maximum 6;
//   the keypad 10 … 19 in a 3 × 4 grid.
// - "DLGCHAT.XML": 400 × 220; edit box 15 at (4, 184); radio box 50 with the mode buttons 51 … 56
//   along the bottom; hidden image 6 and buttons 20 and 21.
// - "DLGMENU.XML": 120 × 290 at ADJUST (880, 200); buttons 10 … 19 from top to bottom.
// - "DLGDIALOG.XML": 350 × 24 (the height the conversation adds to its sprite column, which starts
//   at 24); a title strip image 1 (350 × 22), three small images 2 … 4 on it and the close button
//   10 (20 × 18) at the top right, (326, 2).

#include "testing/files/layout_writer.hpp"

namespace vosk_testing_files {

[[nodiscard]] LayoutElement message_box_layout();
[[nodiscard]] LayoutElement number_input_layout();
[[nodiscard]] LayoutElement chat_layout();
[[nodiscard]] LayoutElement game_menu_layout();
[[nodiscard]] LayoutElement conversation_layout();

} // namespace vosk_testing_files
