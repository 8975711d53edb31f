#pragma once

// Dialog layouts of the windows that bind widgets by id, each holding the ids its window uses (plus
// a few of the chat box's hidden ones, a background image, and images captioning its fields) with
// a button fifth, like the sample layouts, and sounds 1 to 9. Sprites are of module 0 and named
// after what they show, "<WINDOW>_<KIND>[_<WORD>…][_<STATE>]" ("LOGIN_BG_LOGIN",
// "LOGIN_BTN_LOGIN_NORMAL", "LOGIN_WELL"; testing/sample_data/interface_sprites.hpp paints them
// from the name), except the gauges, which take the HUD's named sprites:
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
// The social windows (social_window_layouts.cpp):
// - "DLGPARTY.XML": 220 × 200; a header pane 2 (220 × 60) with buttons 11 … 14 (20 × 12) at
//   (120, 46) and every 25 along; the member rows follow the pane.
// - "DLGPARTYOPTION.XML": 200 × 230; close 10 (20 × 16) at (176, 4); radio boxes 37 (38 at (18, 55),
//   39 at (18, 77)) and 34 (35 at (18, 122), 36 at (18, 144)), 16 × 16; check box 40 at (18, 182);
//   confirm 11 (80 × 22) at (60, 202).
// - "DLGCLAN.XML": 230 × 340; close 10 (20 × 16) at (206, 4); tabbed pane 20 with the pages 21,
//   31 and 61 and their tab buttons (60 × 20) at (10, 40), (80, 40) and (150, 40); page 31 holds
//   z-list 36 (200 × 180, 10 rows) at (10, 75) and its scroll bar.
// - "DLGORGANIZECLAN.XML": 260 × 260; edit boxes 20 at (80, 40) and 21 at (80, 66), 160 wide;
//   tables 30 at (15, 100) and 40 at (15, 160), 20 × 20 cells a point apart, 2 rows of `columns`
//   (7 in the sample data), each with a scroll bar at x 165; create 10 at (40, 230) and close 11
//   at (140, 230), 80 × 22; close 12 (20 × 16) at (236, 4).
// - "DLGSKILL.XML": 230 × 380; close 10 (20 × 18) at (206, 4); tabbed pane 20 with the tabs 21, 31
//   and 41 (tab buttons 22, 32, 42 along y 30), each with a z-list 26, 36, 46 of six rows at
//   (10, 62), 196 × 264, and its scroll bar 27, 37, 47; the skill-tree button 12 (96 × 22) at
//   (120, 348); an image 2 behind the skill points.
// - "DLGSKILLTREE.XML": 300 × 360; the four job backgrounds 21 … 24 over the whole window, each its
//   own sprite; close 11 (20 × 18) at (276, 4).
// - "SKILLTREE_SOLDIER.XML" … : skill nodes of level 1 (INDEX n … n + 5, n = 1, 4, 7, 10 for
//   soldier, muse, hawker, dealer): n at (130, 40) with the sub-tree n + 1 at (60, 130) over
//   n + 2 at (60, 210) and n + 3 at (200, 130); top-level nodes n + 4 at (40, 300) and n + 5 at
//   (160, 300), with an image between them, and a spare button 99.
// - "DLGQUEST.XML": 260 × 430; close 10 at (236, 4); pane 21 at (10, 30) holding the z-list 20
//   (174 × 120, five rows) and its scroll bar; collapse 113 and expand 114 at (214, 30); the detail
//   pane 200 (260 × 250) at y 171 holding the list box 30 (220 wide, five rows) at (20, 64).
// - "DLGAVATA.XML": 260 × 250; background images 1 … 4; close 10 (20 × 20) at (236, 4); tabbed
//   pane 20 with the pages 21 (tab button 22 at (10, 30); the stamina gauge 24 at (59, 132)) and
//   31 (tab button 32 at (80, 30); the six stat buttons 34 … 39, 18 × 18, at (110, 66 + 21 × i)).
// - "DLGSYSTEM.XML": 200 × 150; close 13 (20 × 20) at (176, 4); quit 10 at (20, 34), character
//   selection 12 at (20, 70) and cancel 11 at (20, 106), 160 × 24.
// Tabbed panes hold one tab per id, each with its tab button (the tab's id + 100, 20 high) in a row,
// and come after a strip image under their buttons, so that their area ends there; the window's
// background then follows in pieces around the row of tab buttons (images 1 above, 4 and 5 beside,
// 6 below), which a whole background would cover. Login, server select and character creation
// also hold images captioning their fields (login 8, 9 and 11; creation 8 and 40 … 44).
// - "DLGITEM.XML": 230 × 560; close 10 at (206, 4); tabbed pane 20 (tabs 31 items and 21 vehicle,
//   buttons 60 wide) at (10, 30); fold 213 and unfold 214 on one spot, (190, 30); pane 300 at
//   Y 254 holding the page tabs 50 (51, 61, 71) and the vehicle tabs 100 (101), buttons 50 wide, at
//   (12, 2) of the pane; drop money 12 (60 × 20) at (150, 533).
// - "DLGQUICKBAR.XML": 420 × 64; horizontal and vertical backgrounds 6 and 5; the page number image
//   20 (16 × 16) at (19, 24); the layout button 10 at (377, 27); page buttons 11, 12 (horizontal)
//   and 13, 14 (vertical).
// - "DLGBANK.XML": 350 × 290; close 20 at (326, 2); tabbed pane 30 (tabs 31 … 34, buttons 78 wide)
//   at (10, 24); the captions, buttons 31 … 34 (78 × 20), along the bottom from (10, 262).
// - "DLGSTORE.XML": 350 × 330; close 20 at (326, 2); tabbed pane 30 (tabs 31 … 34, buttons 80 wide)
//   at (10, 24); the tab names, buttons 31 … 34 (80 × 20), along the bottom from (10, 302).
// - "DLGDEAL.XML": 220 × 330; close 10 (20 × 18) at (196, 4); transaction 11 (100 × 22) at
//   (60, 300); strips behind the totals at y 136 and 269.
// - "DLGAVATARSTORE.XML": 230 × 310; close 20 (20 × 18) at (206, 4); tabbed pane 30 (tabs 31 and 32,
//   buttons 60 wide) at (10, 28).
// - "DLGSELAVATAR.XML": 800 × 40; create 10, delete 11, play 12 and back 13 (120 × 32) at (0, 4),
//   placed along the screen by their window.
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
[[nodiscard]] LayoutElement party_layout();
[[nodiscard]] LayoutElement party_option_layout();
[[nodiscard]] LayoutElement clan_layout();
[[nodiscard]] LayoutElement create_clan_layout(int columns = 7);
[[nodiscard]] LayoutElement skill_list_layout();
[[nodiscard]] LayoutElement skill_tree_layout();
[[nodiscard]] LayoutElement job_skill_tree_layout(int first_skill);
[[nodiscard]] LayoutElement quest_list_layout();
[[nodiscard]] LayoutElement character_info_layout();
[[nodiscard]] LayoutElement exit_layout();
[[nodiscard]] LayoutElement inventory_layout();
[[nodiscard]] LayoutElement hotbar_layout();
[[nodiscard]] LayoutElement bank_layout();
[[nodiscard]] LayoutElement npc_store_layout();
[[nodiscard]] LayoutElement deal_layout();
[[nodiscard]] LayoutElement personal_store_layout();
[[nodiscard]] LayoutElement character_select_layout();
[[nodiscard]] LayoutElement character_create_layout();

} // namespace vosk_testing_files
