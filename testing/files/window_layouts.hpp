#pragma once

// Dialog layouts of the windows that bind widgets by id, each holding the ids its window uses (plus
// a few of the chat box's hidden ones and a background image) with a button fifth, like the sample
// layouts, and sprites of the generated interface sheet
// ("UI_0" … "UI_47", module 0; the player frame's gauges take its named HUD sprites) and sounds 1 to 9:
// - "MSGBOX.XML": 280 wide; top, middle and bottom images 5, 6, 7 (26, 22 and 59 high); OK 255 and
//   Cancel 256 (64 × 24).
// - "DLGNINPUT.XML": 200 × 240; edit box 2 (digits only); Cancel 3, remove-last 4, OK 5, maximum 6;
//   the keypad 10 … 19 in a 3 × 4 grid.
// - "DLGCHAT.XML": 400 × 220; edit box 15 at (4, 184); radio box 50 with the mode buttons 51 … 56
//   along the bottom; hidden image 6 and buttons 20 and 21.
// - "DLGMENU.XML": 120 × 290 at ADJUST (880, 200); buttons 10 … 19 from top to bottom.
// - "DLGINFO.XML": 240 × 100; the health, mana and experience gauges 6, 7 and 8 (160 × 14) at
//   (15, 30), (15, 48) and (15, 66); the game-menu button 11 (60 × 14) at (15, 84).
// - "DLGRESTART.XML": 240 × 120; buttons 3 (save point) at (20, 80) and 4 (here) at (130, 80), 90 × 24.
// - "DLGMINIMAP.XML": the title-strip images 110 (170 wide) and 60 (240 wide), then panes 100
//   (170 × 190, normal) and 50 (240 × 260, expanded) at (0, 0), each with its size button (102
//   expand, 52 back) and its hide button (103, 53) along the top; the map view below the strip is
//   left free.
// - "DLGDIALOG.XML": 350 × 24 (the height the conversation adds to its sprite column, which starts
//   at 24); a title strip image 1 (350 × 22), three small images 2 … 4 on it and the close button
//   10 (20 × 18) at the top right, (326, 2).
// - "DLGLOGIN.XML": 300 × 200; edit boxes 2 (user name) at (106, 60) and 3 (password, masked) at
//   (106, 90), 168 wide; check box 10 at (30, 124); login 4 at (60, 160) and exit 5 at (160, 160),
//   80 × 24.
// - "DLGSELSVR.XML": 260 × 300; list boxes 2 (world servers, 5 rows) at (20, 40) and 3 (channels,
//   4 rows) at (20, 160), 220 wide with rows 18 apart; confirm 10 at (40, 260) and cancel 11 at
//   (140, 260), 80 × 24.
// - "DLGSELAVATAR.XML": 800 × 40; a background image 1, then create 10, delete 11, play 12 and back
//   13 (120 × 32) at (0, 4), placed along the screen by their window.
// - "DLGCREATEAVATAR.XML": 300 × 360; name edit box 7 at (76, 100), 168 wide; the previous buttons
//   20 … 24 (gender, face, hair, start point, birth stone) at (146, 155 + 30·row) and the next
//   buttons 30 … 34 at (240, 155 + 30·row), 22 × 19, around the value labels; confirm 10 at
//   (40, 316) and cancel 11 at (160, 316), 100 × 28.

#include "testing/files/layout_writer.hpp"

namespace vosk_testing_files {

[[nodiscard]] LayoutElement message_box_layout();
[[nodiscard]] LayoutElement number_input_layout();
[[nodiscard]] LayoutElement chat_layout();
[[nodiscard]] LayoutElement game_menu_layout();
[[nodiscard]] LayoutElement player_info_layout();
[[nodiscard]] LayoutElement respawn_layout();
[[nodiscard]] LayoutElement minimap_layout();
[[nodiscard]] LayoutElement conversation_layout();
[[nodiscard]] LayoutElement login_layout();
[[nodiscard]] LayoutElement server_select_layout();
[[nodiscard]] LayoutElement character_select_layout();
[[nodiscard]] LayoutElement character_create_layout();

} // namespace vosk_testing_files
