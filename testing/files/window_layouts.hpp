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
// - "DLGLOGIN.XML": 300 × 200; edit boxes 2 (user name) at (106, 60) and 3 (password, masked) at
//   (106, 90), 168 wide; check box 10 at (30, 124); login 4 at (60, 160) and exit 5 at (160, 160),
//   80 × 24.
// - "DLGSELSVR.XML": 260 × 300; list boxes 2 (world servers, 5 rows) at (20, 40) and 3 (channels,
//   4 rows) at (20, 160), 220 wide with rows 18 apart; confirm 10 at (40, 260) and cancel 11 at
//   (140, 260), 80 × 24.

#include "testing/files/layout_writer.hpp"

namespace vosk_testing_files {

[[nodiscard]] LayoutElement message_box_layout();
[[nodiscard]] LayoutElement number_input_layout();
[[nodiscard]] LayoutElement chat_layout();
[[nodiscard]] LayoutElement game_menu_layout();
[[nodiscard]] LayoutElement login_layout();
[[nodiscard]] LayoutElement server_select_layout();

} // namespace vosk_testing_files
