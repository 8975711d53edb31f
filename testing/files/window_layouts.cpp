/*
 * Builds interface window layouts as trees of elements in memory, for the test files. Each public
 * function makes a root of the window's size, adds images, widgets and panes to it in a fixed
 * order, and returns the tree by value. The local helpers append one element or a small group to a
 * parent; those that return a reference hand back the new element, so that it can be given
 * children. A child is filled completely before its parent gets the next one, so no reference is
 * used after a later sibling is added. Sibling order is part of the result, because backgrounds
 * and tab strips are placed relative to what comes before them.
 */
#include "testing/files/window_layouts.hpp"

#include <array>
#include <initializer_list>
#include <string>

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

// The size is fixed at 160 × 14 and the background sprite is shared, so callers choose only the
// id, the place and the fill sprite. Nothing is returned, since a gauge gets no children here.
void gauge(LayoutElement& parent, int id, float x, float y, const char* fill) {
    add_widget(parent, "GUAGE", id, x, y, 160, 14)
        .set("MODULEID", "0")
        .set("GID", fill)
        .set("BGID", "UI00_GUAGE_BACKGROUND");
}

// X is fixed at 0, and y comes last, after the size. In pane(layout, 300, 230, 24, 254) the 24 is
// the height and the 254 is Y. A pane that needs another X has to go through add_widget directly.
LayoutElement& pane(LayoutElement& parent, int id, float width, float height, float y = 0.0f) {
    return add_widget(parent, "PANE", id, 0, y, width, height);
}

// A tab button whose state sprites are `stem` + "_NORMAL", "_OVER" and "_DOWN".
LayoutElement& tab_button(LayoutElement& tab, int id, float x, float y, float width, float height,
                          const std::string& stem, const char* disable_sound = "0") {
    // The chain of set calls ends in a reference to the new button itself. The disable sound is
    // "0" unless the caller passes another, as the skill list does with "3".
    return add_widget(tab, "TABBUTTON", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("NORMALGID", stem + "_NORMAL")
        .set("OVERGID", stem + "_OVER")
        .set("DOWNGID", stem + "_DOWN")
        .set("DISABLESID", disable_sound);
}

struct TabDef {
    // The id of the tab; tabbed_pane() adds 100 to it for the button, so tab 31 gets button 131.
    int id;
    std::string stem; // of the tab button's sprites
};

// A tabbed pane with one tab per id, each with its tab button (id + 100) in a row from (x, y) of
// the pane, `button_width` wide and 20 high.
LayoutElement& tabbed_pane(LayoutElement& parent, int id, float x, float y, std::initializer_list<TabDef> tab_defs,
                           float button_width) {
    // The pane is given a position but no width or height, so it is built attribute by attribute
    // instead of with add_widget. The strip image that callers add before it bounds its area.
    LayoutElement& tabs = parent.add("TABBEDPANE")
                              .set("ID", std::to_string(id))
                              .set("NAME", fmt::format("TABBEDPANE_{}", id))
                              .set("X", layout_number(x))
                              .set("Y", layout_number(y))
                              .set("OFFSETX", "0")
                              .set("OFFSETY", "0");
    // Button positions count from the pane's own corner, with a gap of 2 between buttons. Two
    // buttons 60 wide start at 0 and 62 and end at 122, which is the strip width the inventory
    // uses: n × width + 2 × (n - 1).
    float left = 0.0f;
    for (const TabDef& def : tab_defs) {
        // Tabs are created in the order of the list, and that order, not the id, decides where the
        // button stands in the row.
        LayoutElement& tab = tabs.add("TAB").set("ID", std::to_string(def.id));
        tab_button(tab, def.id + 100, left, 0, button_width, 20, def.stem);
        left += button_width + 2.0f;
    }
    return tabs;
}

void listbox(LayoutElement& parent, int id, float x, float y, float width, int rows) {
    // The row pitch of 18 is CHARHEIGHT 14 plus LINESPACE 4, so five rows make a box 90 high.
    // Change the three numbers together, or the rows no longer fill the box exactly.
    add_widget(parent, "LISTBOX", id, x, y, width, static_cast<float>(rows) * 18)
        .set("EXTENT", std::to_string(rows))
        .set("LINESPACE", "4")
        .set("SELECTABLE", "1")
        .set("CHARWIDTH", "7")
        .set("CHARHEIGHT", "14")
        .set("MAXSIZE", "100")
        .set("OWNERDRAW", "0")
        .set("FONT", "0");
}

LayoutElement& zlistbox(LayoutElement& parent, int id, float x, float y, float width, float height, int rows) {
    // Height and row count are independent here, unlike in listbox(). Callers pick a height that
    // divides evenly: 264 over 6 rows gives 44 a row, 120 over 5 gives 24.
    return add_widget(parent, "ZLISTBOX", id, x, y, width, height).set("EXTENT", std::to_string(rows));
}

LayoutElement& skill_node(LayoutElement& parent, int index, int level, float x, float y) {
    // A node is identified by INDEX and placed by OFFSETX and OFFSETY, with no ID attribute.
    // Returning the node lets the caller hang sub-skills beneath it, so nesting in the tree
    // expresses the skill tree.
    return parent.add("SKILL")
        .set("INDEX", std::to_string(index))
        .set("OFFSETX", layout_number(x))
        .set("OFFSETY", layout_number(y))
        .set("LEVEL", std::to_string(level))
        .set("LIMITLEVEL", "0")
        .set("IMAGE", "SKILLICON01.DDS");
}

// A window's background drawn after a row of tab buttons at (10, row_y), 20 high, ending at
// row_end: a top piece above the row (image 1), pieces left and right of it (4, 5) and a bottom
// piece below it (6).
void frame_around_tabs(LayoutElement& layout, float width, float height, float row_y, float row_end,
                       const std::string& top, const std::string& right, const std::string& bottom) {
    // The top piece is exactly row_y high, so it stops where the tab buttons begin. Ids 1, 4, 5
    // and 6 are taken by this helper, and callers give their strip id 2.
    add_image(layout, 1, 0, 0, width, row_y, top);
    // The width of 10 matches the x at which the callers start their tab row.
    add_image(layout, 4, 0, row_y, 10, 20, "TABROWLEFT_MIDDLE");
    // This piece fills what is left of the row: in the inventory 230 - 132 = 98. row_end must not
    // exceed the window width, or the piece gets a negative width.
    add_image(layout, 5, row_end, row_y, width - row_end, 20, right);
    // The rest of the window below the 20 high row: in the inventory 560 - 30 - 20 = 510, starting
    // at y 50. The height must be at least row_y + 20.
    add_image(layout, 6, 0, row_y + 20, width, height - row_y - 20, bottom);
}

void checkbox(LayoutElement& parent, int id, float x, float y, const std::string& window) {
    // The box is 16 × 16, and the two state sprites are derived from the window's name, such as
    // "LOGIN_CHECK" and "LOGIN_UNCHECK".
    add_widget(parent, "CHECKBOX", id, x, y, 16, 16)
        .set("MODULEID", "0")
        .set("CHECKGID", window + "_CHECK")
        .set("UNCHECKGID", window + "_UNCHECK");
}

} // namespace

LayoutElement login_layout() {
    LayoutElement layout = layout_root(300, 200);
    add_image(layout, 1, 0, 0, 300, 200, "LOGIN_BG_LOGIN");
    add_image(layout, 8, 20, 56, 80, 26, "LOGIN_BAR_ACCOUNT");
    add_image(layout, 9, 20, 86, 80, 26, "LOGIN_BAR_PASSWORD");
    // The wells leave a border around the edit boxes added further down: 6 on the left and right
    // (6 + 168 + 6 = 180) and 4 above. Move a well and its edit box together.
    add_image(layout, 6, 100, 56, 180, 26, "LOGIN_WELL"); // behind the user name
    add_image(layout, 7, 100, 86, 180, 26, "LOGIN_WELL"); // behind the password
    add_image(layout, 11, 50, 122, 120, 20, "LOGIN_BAR_REMEMBER_ME");
    add_button(layout, 4, 60, 160, 80, 24, "LOGIN_BTN_LOGIN");
    add_button(layout, 5, 160, 160, 80, 24, "LOGIN_BTN_EXIT");
    add_editbox(layout, 2, 106, 60, 168);
    add_editbox(layout, 3, 106, 90, 168, {.password = true});
    checkbox(layout, 10, 30, 124, "LOGIN");
    return layout;
}

LayoutElement server_select_layout() {
    LayoutElement layout = layout_root(260, 300);
    add_image(layout, 1, 0, 0, 260, 300, "SERVERS_BG_SELECT_SERVER");
    // Both wells extend 4 beyond their list on all sides: a list of 220 × 90 at (20, 40) gets a
    // well of 228 × 98 at (16, 36), and the four-row list, 72 high, gets one 80 high.
    add_image(layout, 6, 16, 36, 228, 98, "SERVERS_WELL");   // behind the world servers
    add_image(layout, 7, 16, 156, 228, 80, "CHANNELS_WELL"); // behind the channels
    add_button(layout, 10, 40, 260, 80, 24, "SERVERS_BTN_OK");
    add_button(layout, 11, 140, 260, 80, 24, "SERVERS_BTN_CANCEL");
    listbox(layout, 2, 20, 40, 220, 5);
    listbox(layout, 3, 20, 160, 220, 4);
    return layout;
}

LayoutElement message_box_layout() {
    // The height is the sum of the three stacked images, 26 + 22 + 59 = 107, and each image starts
    // where the one above ends. A change to one height shifts the pieces below and the root.
    LayoutElement layout = layout_root(280, 107);
    add_image(layout, 5, 0, 0, 280, 26, "MSGBOX_TOP");
    add_image(layout, 6, 0, 26, 280, 22, "MSGBOX_MIDDLE");
    add_image(layout, 7, 0, 48, 280, 59, "MSGBOX_BOTTOM");
    // The buttons lie within the bottom image and are mirrored about the centre: 40 free on the
    // left, and 280 - (176 + 64) = 40 on the right.
    add_button(layout, 255, 40, 65, 64, 24, "MSGBOX_BTN_OK");
    add_button(layout, 256, 176, 65, 64, 24, "MSGBOX_BTN_CANCEL");
    return layout;
}

LayoutElement number_input_layout() {
    LayoutElement layout = layout_root(200, 240);
    add_image(layout, 1, 0, 0, 200, 240, "NINPUT_BG");
    add_image(layout, 7, 16, 12, 168, 26, "NINPUT_WELL");
    add_editbox(layout, 2, 20, 16, 160, {.digits = true});
    for (int d = 0; d < 10; ++d) {
        // Cells count along rows of three from 0. Digit 5 is cell 4, column 1 of row 1, at (78,
        // 82). Digit 0 takes cell 10, the middle of the fourth row, at (78, 150), leaving cells 9
        // and 11 for the maximum and backspace buttons.
        const int cell = d == 0 ? 10 : d - 1; // 1 … 9 in rows, 0 below them
        // The remainder and the division must be done on integers before the cast, since a float
        // division would put the keys of one row at different heights.
        add_button(layout, 10 + d, 28 + static_cast<float>(cell % 3) * 50, 48 + static_cast<float>(cell / 3) * 34, 44,
                   28, fmt::format("NINPUT_BTN_{}", d));
    }
    add_button(layout, 4, 128, 150, 44, 28, "NINPUT_BTN_BACKSPACE"); // beside 0: remove the last character
    add_button(layout, 6, 28, 150, 44, 28, "NINPUT_BTN_MAX");        // beside 0: the maximum
    add_button(layout, 5, 28, 200, 64, 24, "NINPUT_BTN_OK");
    add_button(layout, 3, 108, 200, 64, 24, "NINPUT_BTN_CANCEL");
    return layout;
}

LayoutElement chat_layout() {
    LayoutElement layout = layout_root(400, 220);
    add_image(layout, 1, 0, 180, 400, 40, "CHAT_BG");
    add_image(layout, 6, 0, 0, 400, 20, "CHAT_BAR"); // hidden by the chat box
    add_editbox(layout, 15, 4, 184, 392);
    add_button(layout, 20, 340, 0, 24, 24, "CHAT_BTN_UP");   // hidden by the chat box
    add_button(layout, 21, 370, 0, 24, 24, "CHAT_BTN_DOWN"); // hidden by the chat box
    // The radio box is a grouping element without position or size. Its buttons are siblings, not
    // children, and refer to it through RADIOBOXID, so the "50" there must match this ID.
    layout.add("RADIOBOX").set("ID", "50").set("NAME", "RADIOBOX_50");
    constexpr std::array<const char*, 6> modes = {"ALL", "SHOUT", "WHISPER", "PARTY", "TRADE", "CLAN"};
    for (int i = 0; i < 6; ++i) {
        const std::string stem = fmt::format("CHAT_RADIO_{}", modes[static_cast<std::size_t>(i)]);
        // Ids run from 51 to 56 in the order of the mode names. With a pitch of 50 and a width of
        // 46, the last button covers x 254 to 300, and the row ends at y 218, inside the 220 high
        // window.
        add_widget(layout, "RADIOBUTTON", 51 + i, 4 + static_cast<float>(i) * 50, 202, 46, 16)
            .set("RADIOBOXID", "50")
            .set("MODULEID", "0")
            .set("NORMALGID", stem + "_NORMAL")
            .set("OVERGID", stem + "_OVER")
            .set("DOWNGID", stem + "_DOWN")
            .set("DISABLESID", "3");
    }
    return layout;
}

LayoutElement game_menu_layout() {
    // The last two arguments place the window itself at (880, 200); the other layouts in these
    // functions leave the root's position at its default.
    LayoutElement layout = layout_root(120, 290, 880, 200);
    add_image(layout, 1, 0, 0, 120, 290, "MENU_BG");
    constexpr std::array<const char*, 10> entries = {"CHARACTER", "ITEMS", "SKILLS", "QUESTS",  "COMMUNITY",
                                                     "CLAN",      "HELP",  "INFO",   "OPTIONS", "EXIT"};
    for (int i = 0; i < 10; ++i) {
        // The pitch of 27 leaves 3 between buttons that are 24 high. The tenth starts at y 253 and
        // ends at 277, inside the height of 290, so an eleventh entry would need a taller window.
        add_button(layout, 10 + i, 10, 10 + static_cast<float>(i) * 27, 100, 24,
                   fmt::format("MENU_BTN_{}", entries[static_cast<std::size_t>(i)]));
    }
    return layout;
}

LayoutElement player_info_layout() {
    LayoutElement layout = layout_root(240, 100);
    add_image(layout, 1, 0, 0, 240, 100, "INFO_BG");
    // The gauges stand 18 apart with 4 between them. The menu button keeps that pitch at y 84 and
    // ends at 98, just within the window.
    gauge(layout, 6, 15, 30, "UI00_GUAGE_RED");
    gauge(layout, 7, 15, 48, "UI00_GUAGE_BLUE");
    gauge(layout, 8, 15, 66, "UI00_GUAGE_YELLOW");
    add_button(layout, 11, 15, 84, 60, 14, "INFO_BTN_MENU");
    return layout;
}

LayoutElement respawn_layout() {
    LayoutElement layout = layout_root(240, 120);
    add_image(layout, 1, 0, 0, 240, 120, "RESPAWN_BG");
    add_image(layout, 2, 0, 0, 240, 24, "RESPAWN_BAR_YOU_HAVE_FALLEN");
    add_image(layout, 5, 20, 32, 200, 20, "RESPAWN_BAR_REVIVE_AT_THE_SAVE_POINT");
    add_image(layout, 6, 20, 54, 200, 20, "RESPAWN_BAR_OR_WHERE_YOU_FELL");
    add_button(layout, 3, 20, 80, 90, 24, "RESPAWN_BTN_SAVE_POINT");
    add_button(layout, 4, 130, 80, 90, 24, "RESPAWN_BTN_HERE");
    return layout;
}

LayoutElement minimap_layout() {
    LayoutElement layout = layout_root(240, 260);
    // The strips belong to the root, not to the panes, and come before both of them. Their widths,
    // 170 and 240, equal those of the panes they go with.
    add_image(layout, 110, 0, 0, 170, 20, "MINIMAP_BAR");
    add_image(layout, 60, 0, 0, 240, 20, "MINIMAPWIDE_BAR");
    // Both panes start at (0, 0) and overlap, one for each size of the map. In both, the size
    // button starts 40 and the hide button 20 from the pane's right edge: 170 - 130 and 240 - 200
    // are both 40.
    LayoutElement& normal = pane(layout, 100, 170, 190);
    add_button(normal, 102, 130, 2, 16, 16, "MINIMAP_BTN_PLUS");
    add_button(normal, 103, 150, 2, 16, 16, "MINIMAP_BTN_CLOSE");
    LayoutElement& expanded = pane(layout, 50, 240, 260);
    add_button(expanded, 52, 200, 2, 16, 16, "MINIMAP_BTN_MINUS");
    add_button(expanded, 53, 220, 2, 16, 16, "MINIMAP_BTN_CLOSE");
    add_button(layout, 104, 0, 0, 0, 0, "MINIMAP_BTN_SPARE"); // a spare that no window binds
    return layout;
}

LayoutElement conversation_layout() {
    LayoutElement layout = layout_root(350, 24);
    add_image(layout, 1, 0, 0, 350, 22, "TALK_BAR"); // the title strip, which the window writes on
    for (int corner = 0; corner < 3; ++corner) {
        // The marks get ids 2 to 4 at x 4, 12 and 20, lying on the strip with 2 between them.
        add_image(layout, 2 + corner, 4 + static_cast<float>(corner) * 8, 8, 6, 6, "TALK_MARK");
    }
    add_button(layout, 10, 326, 2, 20, 18, "TALK_BTN_CLOSE");
    return layout;
}

LayoutElement skill_list_layout() {
    LayoutElement layout = layout_root(230, 380);
    add_image(layout, 1, 0, 0, 230, 380, "SKILLS_BG_SKILLS");
    // This local name hides the pane() helper for the rest of the function. The pane sits at (0,
    // 0), so the tab contents can be placed by window coordinates.
    LayoutElement& pane = layout.add("TABBEDPANE")
                              .set("ID", "20")
                              .set("NAME", "TABBEDPANE_20")
                              .set("X", "0")
                              .set("Y", "0")
                              .set("OFFSETX", "0")
                              .set("OFFSETY", "0");
    constexpr std::array<const char*, 3> tabs = {"BASIC", "ACTIVE", "PASSIVE"};
    for (int t = 0; t < 3; ++t) {
        // The three tabs have ids 21, 31 and 41, and their widgets use the ids after them: button
        // + 1, list + 5, scroll bar + 6. That differs from tabbed_pane(), which adds 100, so that
        // helper does not fit here.
        const int tab_id = 21 + 10 * t;
        LayoutElement& tab = pane.add("TAB").set("ID", std::to_string(tab_id));
        tab_button(tab, tab_id + 1, 10 + static_cast<float>(t) * 70, 30, 66, 22,
                   fmt::format("SKILLS_TAB_{}", tabs[static_cast<std::size_t>(t)]), "3");
        zlistbox(tab, tab_id + 5, 10, 62, 196, 264, 6);
        // The bar names the list it scrolls by id, so both ids must move together. It stands 2 to
        // the right of the list (10 + 196 + 2 = 208) and has the list's height.
        add_scrollbar(tab, tab_id + 6, tab_id + 5, 208, 62, 264, "SKILLS");
    }
    add_button(layout, 12, 120, 348, 96, 22, "SKILLS_BTN"); // captioned by its window
    add_image(layout, 2, 30, 350, 40, 20, "SKILLS_WELL");   // behind the skill points
    add_button(layout, 10, 206, 4, 20, 18, "SKILLS_BTN_CLOSE");
    return layout;
}

LayoutElement skill_tree_layout() {
    LayoutElement layout = layout_root(300, 360);
    constexpr std::array<const char*, 4> jobs = {"SOLDIER", "MUSE", "HAWKER", "DEALER"};
    for (int c = 0; c < 4; ++c) {
        // All four backgrounds cover the same full rectangle, so only the id and the sprite tell
        // the jobs apart. Their order fixes the ids: soldier 21, muse 22, hawker 23, dealer 24.
        add_image(layout, 21 + c, 0, 0, 300, 360,
                  fmt::format("SKILLTREE_BG_{}_SKILL_TREE", jobs[static_cast<std::size_t>(c)]));
    }
    add_button(layout, 11, 276, 4, 20, 18, "SKILLTREE_BTN_CLOSE");
    return layout;
}

LayoutElement job_skill_tree_layout(int first_skill) {
    LayoutElement layout = layout_root(300, 360);
    // The six indices are consecutive but the nesting is not flat. For first_skill 4, node 4 holds
    // 5 and 7, node 5 holds 6, and nodes 8 and 9 stand beside 4 at the top level.
    LayoutElement& selected = skill_node(layout, first_skill, 1, 130, 40);
    LayoutElement& left = skill_node(selected, first_skill + 1, 1, 60, 130);
    skill_node(left, first_skill + 2, 1, 60, 210);
    skill_node(selected, first_skill + 3, 1, 200, 130);
    skill_node(layout, first_skill + 4, 1, 40, 300);
    add_image(layout, 5, 100, 300, 40, 40, "JOBTREE_MARK"); // not a node: skipped
    skill_node(layout, first_skill + 5, 1, 160, 300);
    add_button(layout, 99, 0, 0, 0, 0, "JOBTREE_BTN_SPARE"); // a spare that the window never draws
    return layout;
}

LayoutElement quest_list_layout() {
    LayoutElement layout = layout_root(260, 430);
    add_image(layout, 1, 0, 0, 260, 430, "QUESTS_BG_QUESTS");
    add_button(layout, 10, 236, 4, 20, 18, "QUESTS_BTN_CLOSE");
    // Made with add_widget because the pane() helper cannot set an X other than 0. The well, the
    // list and its scroll bar are children, so their coordinates start at the pane's corner.
    LayoutElement& list = add_widget(layout, "PANE", 21, 10, 30, 200, 130);
    add_image(list, 2, 0, 0, 174, 120, "QUESTS_WELL");
    zlistbox(list, 20, 0, 0, 174, 120, 5);
    add_scrollbar(list, 24, 20, 176, 0, 120, "QUESTS");
    // The fold and unfold buttons share one rectangle, as two states of a single control.
    add_button(layout, 113, 214, 30, 20, 18, "QUESTS_BTN_FOLD");
    add_button(layout, 114, 214, 30, 20, 18, "QUESTS_BTN_UNFOLD");
    LayoutElement& detail = add_widget(layout, "PANE", 200, 0, 171, 260, 250);
    add_image(detail, 201, 6, 30, 248, 210, "QUESTS_WELL_DETAIL");
    // The list box is 5 × 18 = 90 high, so it covers y 64 to 154 of the pane and stays inside the
    // detail well, which spans 30 to 240.
    listbox(detail, 30, 20, 64, 220, 5);
    return layout;
}

LayoutElement character_info_layout() {
    LayoutElement layout = layout_root(260, 250);
    add_image(layout, 1, 0, 0, 260, 250, "CHARINFO_BG");
    add_image(layout, 2, 0, 0, 260, 24, "CHARINFO_BAR_CHARACTER");  // the title strip
    // The two column wells meet at x 150 and together span the width: 150 + 110 = 260. Both run
    // from y 56 to 236.
    add_image(layout, 3, 0, 56, 150, 180, "CHARINFO_WELL_LEFT");    // behind the left column
    add_image(layout, 4, 150, 56, 110, 180, "CHARINFO_WELL_RIGHT"); // behind the right column
    add_button(layout, 10, 236, 4, 20, 20, "CHARINFO_BTN_CLOSE");
    // Written out instead of using tabbed_pane(), because here a tab's button has the tab's id + 1
    // and is placed from the window's corner, not in a computed row.
    LayoutElement& pages = layout.add("TABBEDPANE")
                               .set("ID", "20")
                               .set("NAME", "TABBEDPANE_20")
                               .set("X", "0")
                               .set("Y", "0")
                               .set("OFFSETX", "0")
                               .set("OFFSETY", "0");
    LayoutElement& information = pages.add("TAB").set("ID", "21");
    tab_button(information, 22, 10, 30, 60, 20, "CHARINFO_TAB_INFO");
    gauge(information, 24, 59, 132, "UI00_GUAGE_YELLOW");
    LayoutElement& stats = pages.add("TAB").set("ID", "31");
    tab_button(stats, 32, 80, 30, 60, 20, "CHARINFO_TAB_STATS");
    for (int i = 0; i < 6; ++i) {
        // The six buttons have ids 34 to 39. Their pitch of 21 leaves 3 between them, and the last
        // starts at 66 + 5 × 21 = 171.
        add_button(stats, 34 + i, 110, 66 + static_cast<float>(i) * 21, 18, 18, "CHARINFO_BTN_PLUS");
    }
    return layout;
}

LayoutElement inventory_layout() {
    LayoutElement layout = layout_root(230, 560);
    // A tabbed pane's area reaches to what was drawn before it: a strip under each row of tab
    // buttons keeps the pane from covering the cells.
    add_image(layout, 2, 10, 30, 122, 20, "ITEMSTABS_BAR");
    // The items tab comes first although its id is higher, so button 131 stands at the left and
    // button 121 starts 62 further right.
    tabbed_pane(layout, 20, 10, 30, {{31, "ITEMS_TAB_ITEMS"}, {21, "ITEMS_TAB_VEHICLE"}}, 60);
    // The background in pieces around the row of tab buttons, which it would otherwise cover.
    frame_around_tabs(layout, 230, 560, 30, 132, "ITEMS_TOP_INVENTORY", "ITEMSRIGHT_MIDDLE", "ITEMS_BOTTOM");
    add_button(layout, 10, 206, 4, 20, 20, "ITEMS_BTN_CLOSE");
    add_button(layout, 213, 190, 30, 16, 16, "ITEMS_BTN_FOLD");
    add_button(layout, 214, 190, 30, 16, 16, "ITEMS_BTN_UNFOLD");
    // The pane is 24 high and starts at y 254; its children's coordinates count from there.
    LayoutElement& folding = pane(layout, 300, 230, 24, 254);
    // The width covers three buttons of 50 and two gaps of 2, which is 154. The strip has to
    // precede both tabbed panes below, which start at the same point.
    add_image(folding, 3, 12, 2, 154, 20, "ITEMSPAGES_BAR");
    tabbed_pane(folding, 50, 12, 2, {{51, "ITEMS_TAB_EQUIP"}, {61, "ITEMS_TAB_USE"}, {71, "ITEMS_TAB_ETC"}}, 50);
    tabbed_pane(folding, 100, 12, 2, {{101, "ITEMS_TAB_PARTS"}}, 50);
    add_button(layout, 12, 150, 533, 60, 20, "ITEMS_BTN_DROP");
    return layout;
}

LayoutElement hotbar_layout() {
    LayoutElement layout = layout_root(420, 64);
    add_image(layout, 6, 0, 0, 420, 64, "HOTBAR_BG");
    // The upright background is 420 high although the root is only 64, because the root has the
    // size of the horizontal form.
    add_image(layout, 5, 0, 0, 44, 420, "HOTBARV_BG");
    add_image(layout, 20, 19, 24, 16, 16, "HOTBAR_WELL");
    add_button(layout, 10, 377, 27, 16, 16, "HOTBAR_BTN_TURN");
    add_button(layout, 11, 2, 6, 16, 12, "HOTBAR_BTN_FOLD");
    add_button(layout, 12, 2, 46, 16, 12, "HOTBAR_BTN_UNFOLD");
    // These two page buttons stand side by side within the 44 wide upright bar, ending at x 18 and
    // 40, while 11 and 12 are stacked at the left end of the horizontal one.
    add_button(layout, 13, 2, 2, 16, 12, "HOTBAR_BTN_LEFT");
    add_button(layout, 14, 24, 2, 16, 12, "HOTBAR_BTN_RIGHT");
    return layout;
}

LayoutElement bank_layout() {
    LayoutElement layout = layout_root(350, 290);
    // Four buttons of 78 with three gaps of 2 make 318. Starting at x 10 the row ends at 328, the
    // value passed to frame_around_tabs().
    add_image(layout, 2, 10, 24, 318, 20, "BANK_BAR");
    tabbed_pane(layout, 30, 10, 24, {{31, "BANK_TAB_1"}, {32, "BANK_TAB_2"}, {33, "BANK_TAB_3"}, {34, "BANK_TAB_4"}},
                78);
    frame_around_tabs(layout, 350, 290, 24, 328, "BANK_TOP", "BANKRIGHT_MIDDLE", "BANK_BOTTOM"); // titled by the window
    add_button(layout, 20, 326, 2, 20, 18, "BANK_BTN_CLOSE");
    // The tabs' captions along the bottom, written by the window.
    for (int tab = 0; tab < 4; ++tab) {
        // Ids 31 to 34 repeat those of the tabs, one caption for each, but these are buttons of
        // the root while the tabs lie inside pane 30. The pitch of 80 keeps every caption under
        // its tab button.
        add_button(layout, 31 + tab, 10 + static_cast<float>(tab) * 80, 262, 78, 20, "BANK_BTN");
    }
    return layout;
}

LayoutElement npc_store_layout() {
    LayoutElement layout = layout_root(350, 330);
    // With buttons 80 wide the strip is 4 × 80 + 3 × 2 = 326 and the row ends at x 336, leaving 14
    // for the piece on the right.
    add_image(layout, 2, 10, 24, 326, 20, "STORE_BAR");
    tabbed_pane(layout, 30, 10, 24,
                {{31, "STORE_TAB_1"}, {32, "STORE_TAB_2"}, {33, "STORE_TAB_3"}, {34, "STORE_TAB_4"}}, 80);
    frame_around_tabs(layout, 350, 330, 24, 336, "STORE_TOP_STORE", "STORERIGHT_MIDDLE", "STORE_BOTTOM");
    add_button(layout, 20, 326, 2, 20, 18, "STORE_BTN_CLOSE");
    // The tabs' names along the bottom, written by the window.
    for (int tab = 0; tab < 4; ++tab) {
        // The pitch is the button width plus the tab row's gap, 80 + 2, so the names line up with
        // the tab buttons. As in the bank, the ids equal the tab ids.
        add_button(layout, 31 + tab, 10 + static_cast<float>(tab) * 82, 302, 80, 20, "STORE_BTN");
    }
    return layout;
}

LayoutElement deal_layout() {
    LayoutElement layout = layout_root(220, 330);
    add_image(layout, 1, 0, 0, 220, 330, "DEAL_BG_TRADE");
    // The two strips use the same sprite and size and differ only in id and y.
    add_image(layout, 2, 10, 136, 200, 20, "DEAL_WELL"); // behind the sell total
    add_image(layout, 3, 10, 269, 200, 20, "DEAL_WELL"); // behind the buy total
    add_button(layout, 10, 196, 4, 20, 18, "DEAL_BTN_CLOSE");
    add_button(layout, 11, 60, 300, 100, 22, "DEAL_BTN_TRADE");
    return layout;
}

LayoutElement personal_store_layout() {
    LayoutElement layout = layout_root(230, 310);
    add_image(layout, 2, 10, 28, 124, 20, "STALL_BAR");
    tabbed_pane(layout, 30, 10, 28, {{31, "STALL_TAB_SELL"}, {32, "STALL_TAB_BUY"}}, 60);
    // The row end follows the strip, 10 + 124 = 134, so the right piece starts where the strip
    // ends.
    frame_around_tabs(layout, 230, 310, 28, 134, "STALL_TOP", "STALLRIGHT_MIDDLE",
                      "STALL_BOTTOM"); // titled by the window
    add_button(layout, 20, 206, 4, 20, 18, "STALL_BTN_CLOSE");
    return layout;
}

LayoutElement exit_layout() {
    LayoutElement layout = layout_root(200, 150);
    add_image(layout, 1, 0, 0, 200, 150, "EXIT_BG_EXIT");
    add_button(layout, 13, 176, 4, 20, 20, "EXIT_BTN_CLOSE");
    // The ids do not follow the order on screen: from top to bottom they are 10, 12 and 11, at a
    // pitch of 36.
    add_button(layout, 10, 20, 34, 160, 24, "EXIT_BTN_QUIT_GAME");
    add_button(layout, 12, 20, 70, 160, 24, "EXIT_BTN_SELECT_CHARACTER");
    add_button(layout, 11, 20, 106, 160, 24, "EXIT_BTN_CANCEL");
    return layout;
}

LayoutElement character_select_layout() {
    // No background: the window spreads the buttons over the whole screen width.
    LayoutElement layout = layout_root(800, 40);
    // All four buttons start on the same spot, so the window has to move them before they can be
    // told apart.
    add_button(layout, 10, 0, 4, 120, 32, "SELECT_BTN_CREATE");
    add_button(layout, 11, 0, 4, 120, 32, "SELECT_BTN_DELETE");
    add_button(layout, 12, 0, 4, 120, 32, "SELECT_BTN_PLAY");
    add_button(layout, 13, 0, 4, 120, 32, "SELECT_BTN_BACK");
    return layout;
}

LayoutElement character_create_layout() {
    LayoutElement layout = layout_root(300, 360);
    add_image(layout, 1, 0, 0, 300, 360, "CREATE_BG_NEW_CHARACTER");
    add_image(layout, 8, 20, 96, 48, 26, "CREATE_BAR_NAME");
    add_image(layout, 6, 70, 96, 180, 26, "CREATE_WELL"); // behind the name
    add_editbox(layout, 7, 76, 100, 168);
    constexpr std::array<const char*, 5> rows = {"GENDER", "FACE", "HAIR", "START_POINT", "BIRTH_STONE"};
    for (int row = 0; row < 5; ++row) {
        // Rows start at y 155, 185, 215, 245 and 275. The last ends at 294, above the confirm
        // buttons at 316.
        const float y = 155.0f + 30.0f * static_cast<float>(row);
        add_image(layout, 40 + row, 20, y, 100, 19, fmt::format("CREATE_BAR_{}", rows[static_cast<std::size_t>(row)]));
        // The row number is added to 20, 30 and 40 for the previous button, the next button and
        // the caption, so the id ranges stay apart up to ten rows. The space from x 168 to 240 is
        // left free for the value.
        add_button(layout, 20 + row, 146, y, 22, 19, "CREATE_BTN_PREV");
        add_button(layout, 30 + row, 240, y, 22, 19, "CREATE_BTN_NEXT");
    }
    add_button(layout, 10, 40, 316, 100, 28, "CREATE_BTN_CREATE");
    add_button(layout, 11, 160, 316, 100, 28, "CREATE_BTN_CANCEL");
    return layout;
}

} // namespace vosk_testing_files
