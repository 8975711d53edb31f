#include "testing/files/window_layouts.hpp"

#include <initializer_list>
#include <string>

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

std::string sprite(int n) {
    return fmt::format("UI_{}", n % 48);
}

LayoutElement root(float width, float height, float adjust_x = 0.0f, float adjust_y = 0.0f) {
    LayoutElement element{"Root_Element", {}, {}};
    element.set("X", "0")
        .set("Y", "0")
        .set("WIDTH", layout_number(width))
        .set("HEIGHT", layout_number(height))
        .set("MODAL", "0")
        .set("SHOWSID", "1")
        .set("HIDESID", "2")
        .set("EXTENT", "0")
        .set("DEFAULT_X", "100")
        .set("DEFAULT_Y", "100")
        .set("DEFAULT_VISIBLE", "0")
        .set("ADJUST_X", layout_number(adjust_x))
        .set("ADJUST_Y", layout_number(adjust_y));
    return element;
}

void image(LayoutElement& parent, int id, float x, float y, float width, float height, int gid) {
    add_widget(parent, "IMAGE", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("GID", sprite(gid))
        .set("ALPHAVALUE", "255")
        .set("SCALEWIDTH", "0")
        .set("SCALEHEIGHT", "0");
}

void button(LayoutElement& parent, int id, float x, float y, float width, float height) {
    add_widget(parent, "BUTTON", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("NORMALGID", sprite(id))
        .set("OVERGID", sprite(id + 1))
        .set("DOWNGID", sprite(id + 2))
        .set("BLINKGID", sprite(id + 3))
        .set("DISABLEGID", sprite(id + 4))
        .set("OVERSID", "0")
        .set("CLICKSID", std::to_string(1 + id % 9))
        .set("NOIMAGE", "0");
}

void editbox(LayoutElement& parent, int id, float x, float y, float width, bool digits, bool password = false) {
    add_widget(parent, "EDITBOX", id, x, y, width, 18)
        .set("CHARWIDTH", "7")
        .set("CHARHEIGHT", "14")
        .set("NUMBER", digits ? "1" : "0")
        .set("LIMITTEXT", "64")
        .set("PASSWORD", password ? "1" : "0")
        .set("HIDECURSOR", "0")
        .set("TEXTALIGN", "0")
        .set("MULTILINE", "0")
        .set("TEXTCOLOR", "-1");
}

void gauge(LayoutElement& parent, int id, float x, float y, const char* fill) {
    add_widget(parent, "GUAGE", id, x, y, 160, 14)
        .set("MODULEID", "0")
        .set("GID", fill)
        .set("BGID", "UI00_GUAGE_BACKGROUND");
}

LayoutElement& pane(LayoutElement& parent, int id, float width, float height, float y = 0.0f) {
    return add_widget(parent, "PANE", id, 0, y, width, height);
}

// A tabbed pane with one tab per id, each with its tab button (id + 100) in a row from (x, y) of
// the pane, `button_width` wide and 20 high.
LayoutElement& tabbed_pane(LayoutElement& parent, int id, float x, float y, std::initializer_list<int> tab_ids,
                           float button_width) {
    LayoutElement& tabs = parent.add("TABBEDPANE")
                              .set("ID", std::to_string(id))
                              .set("NAME", fmt::format("TABBEDPANE_{}", id))
                              .set("X", layout_number(x))
                              .set("Y", layout_number(y))
                              .set("OFFSETX", "0")
                              .set("OFFSETY", "0");
    float left = 0.0f;
    for (const int tab_id : tab_ids) {
        LayoutElement& tab = tabs.add("TAB").set("ID", std::to_string(tab_id));
        add_widget(tab, "TABBUTTON", tab_id + 100, left, 0, button_width, 20)
            .set("MODULEID", "0")
            .set("NORMALGID", sprite(tab_id))
            .set("OVERGID", sprite(tab_id + 1))
            .set("DOWNGID", sprite(tab_id + 2))
            .set("DISABLESID", "0");
        left += button_width + 2.0f;
    }
    return tabs;
}

void listbox(LayoutElement& parent, int id, float x, float y, float width, int rows) {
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
    return add_widget(parent, "ZLISTBOX", id, x, y, width, height).set("EXTENT", std::to_string(rows));
}

void scrollbar(LayoutElement& parent, int id, int list_id, float x, float y, float height) {
    add_widget(parent, "SCROLLBAR", id, x, y, 16, height)
        .set("LISTBOXID", std::to_string(list_id))
        .set("TYPE", "0")
        .add("SCROLLBOX")
        .set("ID", std::to_string(id + 1))
        .set("WIDTH", "16")
        .set("HEIGHT", "16")
        .set("MODULEID", "0")
        .set("TICKMOVE", "1")
        .set("GID", sprite(id))
        .set("BLINKGID", sprite(id + 1))
        .set("BLINK", "0")
        .set("BLINKMID", "0")
        .set("BLINKSWAPTIME", "0");
}

LayoutElement& skill_node(LayoutElement& parent, int index, int level, float x, float y) {
    return parent.add("SKILL")
        .set("INDEX", std::to_string(index))
        .set("OFFSETX", layout_number(x))
        .set("OFFSETY", layout_number(y))
        .set("LEVEL", std::to_string(level))
        .set("LIMITLEVEL", "0")
        .set("IMAGE", "SKILLICON01.DDS");
}

} // namespace

LayoutElement login_layout() {
    LayoutElement layout = root(300, 200);
    image(layout, 1, 0, 0, 300, 200, 3);
    image(layout, 6, 100, 56, 180, 26, 12); // behind the user name
    image(layout, 7, 100, 86, 180, 26, 12); // behind the password
    button(layout, 4, 60, 160, 80, 24);
    button(layout, 5, 160, 160, 80, 24);
    editbox(layout, 2, 106, 60, 168, false);
    editbox(layout, 3, 106, 90, 168, false, true);
    add_widget(layout, "CHECKBOX", 10, 30, 124, 16, 16)
        .set("MODULEID", "0")
        .set("CHECKGID", sprite(14))
        .set("UNCHECKGID", sprite(15));
    return layout;
}

LayoutElement server_select_layout() {
    LayoutElement layout = root(260, 300);
    image(layout, 1, 0, 0, 260, 300, 4);
    image(layout, 6, 16, 36, 228, 98, 12);  // behind the world servers
    image(layout, 7, 16, 156, 228, 80, 12); // behind the channels
    button(layout, 10, 40, 260, 80, 24);
    button(layout, 11, 140, 260, 80, 24);
    listbox(layout, 2, 20, 40, 220, 5);
    listbox(layout, 3, 20, 160, 220, 4);
    return layout;
}

LayoutElement message_box_layout() {
    LayoutElement layout = root(280, 107);
    image(layout, 5, 0, 0, 280, 26, 5);
    image(layout, 6, 0, 26, 280, 22, 6);
    image(layout, 7, 0, 48, 280, 59, 7);
    button(layout, 255, 40, 65, 64, 24);
    button(layout, 256, 176, 65, 64, 24);
    return layout;
}

LayoutElement number_input_layout() {
    LayoutElement layout = root(200, 240);
    image(layout, 1, 0, 0, 200, 240, 1);
    editbox(layout, 2, 20, 16, 160, true);
    for (int d = 0; d < 10; ++d) {
        const int cell = d == 0 ? 10 : d - 1; // 1 … 9 in rows, 0 below them
        button(layout, 10 + d, 28 + static_cast<float>(cell % 3) * 50, 48 + static_cast<float>(cell / 3) * 34, 44, 28);
    }
    button(layout, 4, 128, 150, 44, 28); // beside 0: remove the last character
    button(layout, 6, 28, 150, 44, 28);  // beside 0: the maximum
    button(layout, 5, 28, 200, 64, 24);
    button(layout, 3, 108, 200, 64, 24);
    return layout;
}

LayoutElement chat_layout() {
    LayoutElement layout = root(400, 220);
    image(layout, 1, 0, 180, 400, 40, 12);
    image(layout, 6, 0, 0, 400, 20, 13); // hidden by the chat box
    editbox(layout, 15, 4, 184, 392, false);
    button(layout, 20, 340, 0, 24, 24); // hidden by the chat box
    button(layout, 21, 370, 0, 24, 24); // hidden by the chat box
    layout.add("RADIOBOX").set("ID", "50").set("NAME", "RADIOBOX_50");
    for (int i = 0; i < 6; ++i) {
        add_widget(layout, "RADIOBUTTON", 51 + i, 4 + static_cast<float>(i) * 50, 202, 46, 16)
            .set("RADIOBOXID", "50")
            .set("MODULEID", "0")
            .set("NORMALGID", sprite(20 + i))
            .set("OVERGID", sprite(30 + i))
            .set("DOWNGID", sprite(40 + i))
            .set("DISABLESID", "3");
    }
    return layout;
}

LayoutElement game_menu_layout() {
    LayoutElement layout = root(120, 290, 880, 200);
    image(layout, 1, 0, 0, 120, 290, 2);
    for (int i = 0; i < 10; ++i) {
        button(layout, 10 + i, 10, 10 + static_cast<float>(i) * 27, 100, 24);
    }
    return layout;
}

LayoutElement player_info_layout() {
    LayoutElement layout = root(240, 100);
    image(layout, 1, 0, 0, 240, 100, 3);
    gauge(layout, 6, 15, 30, "UI00_GUAGE_RED");
    gauge(layout, 7, 15, 48, "UI00_GUAGE_BLUE");
    gauge(layout, 8, 15, 66, "UI00_GUAGE_YELLOW");
    button(layout, 11, 15, 84, 60, 14);
    return layout;
}

LayoutElement respawn_layout() {
    LayoutElement layout = root(240, 120);
    image(layout, 1, 0, 0, 240, 120, 4);
    image(layout, 2, 0, 0, 240, 24, 5);
    image(layout, 5, 20, 32, 200, 20, 6);
    image(layout, 6, 20, 54, 200, 20, 7);
    button(layout, 3, 20, 80, 90, 24);
    button(layout, 4, 130, 80, 90, 24);
    return layout;
}

LayoutElement minimap_layout() {
    LayoutElement layout = root(240, 260);
    image(layout, 110, 0, 0, 170, 20, 8);
    image(layout, 60, 0, 0, 240, 20, 8);
    LayoutElement& normal = pane(layout, 100, 170, 190);
    button(normal, 102, 130, 2, 16, 16);
    button(normal, 103, 150, 2, 16, 16);
    LayoutElement& expanded = pane(layout, 50, 240, 260);
    button(expanded, 52, 200, 2, 16, 16);
    button(expanded, 53, 220, 2, 16, 16);
    button(layout, 104, 0, 0, 0, 0); // a spare that no window binds
    return layout;
}

LayoutElement conversation_layout() {
    LayoutElement layout = root(350, 24);
    image(layout, 1, 0, 0, 350, 22, 8); // the title strip
    for (int corner = 0; corner < 3; ++corner) {
        image(layout, 2 + corner, 4 + static_cast<float>(corner) * 8, 8, 6, 6, 9 + corner);
    }
    button(layout, 10, 326, 2, 20, 18);
    return layout;
}

LayoutElement skill_list_layout() {
    LayoutElement layout = root(230, 380);
    image(layout, 1, 0, 0, 230, 380, 16);
    LayoutElement& pane = layout.add("TABBEDPANE")
                              .set("ID", "20")
                              .set("NAME", "TABBEDPANE_20")
                              .set("X", "0")
                              .set("Y", "0")
                              .set("OFFSETX", "0")
                              .set("OFFSETY", "0");
    for (int t = 0; t < 3; ++t) {
        const int tab_id = 21 + 10 * t;
        LayoutElement& tab = pane.add("TAB").set("ID", std::to_string(tab_id));
        add_widget(tab, "TABBUTTON", tab_id + 1, 10 + static_cast<float>(t) * 70, 30, 66, 22)
            .set("MODULEID", "0")
            .set("NORMALGID", sprite(30 + t))
            .set("OVERGID", sprite(33 + t))
            .set("DOWNGID", sprite(36 + t))
            .set("DISABLESID", "3");
        zlistbox(tab, tab_id + 5, 10, 62, 196, 264, 6);
        scrollbar(tab, tab_id + 6, tab_id + 5, 208, 62, 264);
    }
    button(layout, 12, 120, 348, 96, 22);
    image(layout, 2, 30, 350, 40, 20, 17); // behind the skill points
    button(layout, 10, 206, 4, 20, 18);
    return layout;
}

LayoutElement skill_tree_layout() {
    LayoutElement layout = root(300, 360);
    for (int c = 0; c < 4; ++c) {
        image(layout, 21 + c, 0, 0, 300, 360, 17 + c);
    }
    button(layout, 11, 276, 4, 20, 18);
    return layout;
}

LayoutElement job_skill_tree_layout(int first_skill) {
    LayoutElement layout = root(300, 360);
    LayoutElement& selected = skill_node(layout, first_skill, 1, 130, 40);
    LayoutElement& left = skill_node(selected, first_skill + 1, 1, 60, 130);
    skill_node(left, first_skill + 2, 1, 60, 210);
    skill_node(selected, first_skill + 3, 1, 200, 130);
    skill_node(layout, first_skill + 4, 1, 40, 300);
    image(layout, 5, 100, 300, 40, 40, 9); // not a node: skipped
    skill_node(layout, first_skill + 5, 1, 160, 300);
    button(layout, 99, 0, 0, 0, 0); // a spare that the window never draws
    return layout;
}

LayoutElement quest_list_layout() {
    LayoutElement layout = root(260, 430);
    image(layout, 1, 0, 0, 260, 430, 21);
    button(layout, 10, 236, 4, 20, 18);
    LayoutElement& list = add_widget(layout, "PANE", 21, 10, 30, 200, 130);
    image(list, 2, 0, 0, 174, 120, 22);
    zlistbox(list, 20, 0, 0, 174, 120, 5);
    scrollbar(list, 24, 20, 176, 0, 120);
    button(layout, 113, 214, 30, 20, 18);
    button(layout, 114, 214, 30, 20, 18);
    LayoutElement& detail = add_widget(layout, "PANE", 200, 0, 171, 260, 250);
    image(detail, 201, 6, 30, 248, 210, 23);
    listbox(detail, 30, 20, 64, 220, 5);
    return layout;
}

LayoutElement character_info_layout() {
    LayoutElement layout = root(260, 250);
    image(layout, 1, 0, 0, 260, 250, 3);
    image(layout, 2, 0, 0, 260, 24, 5);     // the title strip
    image(layout, 3, 0, 56, 150, 180, 6);   // behind the left column
    image(layout, 4, 150, 56, 110, 180, 7); // behind the right column
    button(layout, 10, 236, 4, 20, 20);
    LayoutElement& pages = layout.add("TABBEDPANE")
                               .set("ID", "20")
                               .set("NAME", "TABBEDPANE_20")
                               .set("X", "0")
                               .set("Y", "0")
                               .set("OFFSETX", "0")
                               .set("OFFSETY", "0");
    LayoutElement& information = pages.add("TAB").set("ID", "21");
    add_widget(information, "TABBUTTON", 22, 10, 30, 60, 20)
        .set("MODULEID", "0")
        .set("NORMALGID", sprite(22))
        .set("OVERGID", sprite(23))
        .set("DOWNGID", sprite(24))
        .set("DISABLESID", "0");
    gauge(information, 24, 59, 132, "UI00_GUAGE_YELLOW");
    LayoutElement& stats = pages.add("TAB").set("ID", "31");
    add_widget(stats, "TABBUTTON", 32, 80, 30, 60, 20)
        .set("MODULEID", "0")
        .set("NORMALGID", sprite(32))
        .set("OVERGID", sprite(33))
        .set("DOWNGID", sprite(34))
        .set("DISABLESID", "0");
    for (int i = 0; i < 6; ++i) {
        button(stats, 34 + i, 110, 66 + static_cast<float>(i) * 21, 18, 18);
    }
    return layout;
}

LayoutElement inventory_layout() {
    LayoutElement layout = root(230, 560);
    // A tabbed pane's area reaches to what was drawn before it: a strip under each row of tab
    // buttons keeps the pane from covering the cells.
    image(layout, 2, 10, 30, 122, 20, 4);
    tabbed_pane(layout, 20, 10, 30, {31, 21}, 60);
    image(layout, 1, 0, 0, 230, 560, 2);
    button(layout, 10, 206, 4, 20, 20);
    button(layout, 213, 190, 30, 16, 16);
    button(layout, 214, 190, 30, 16, 16);
    LayoutElement& folding = pane(layout, 300, 230, 24, 254);
    image(folding, 3, 12, 2, 154, 20, 4);
    tabbed_pane(folding, 50, 12, 2, {51, 61, 71}, 50);
    tabbed_pane(folding, 100, 12, 2, {101}, 50);
    button(layout, 12, 150, 533, 60, 20);
    return layout;
}

LayoutElement hotbar_layout() {
    LayoutElement layout = root(420, 64);
    image(layout, 6, 0, 0, 420, 64, 16);
    image(layout, 5, 0, 0, 44, 420, 16);
    image(layout, 20, 19, 24, 16, 16, 17);
    button(layout, 10, 377, 27, 16, 16);
    button(layout, 11, 2, 6, 16, 12);
    button(layout, 12, 2, 46, 16, 12);
    button(layout, 13, 2, 2, 16, 12);
    button(layout, 14, 24, 2, 16, 12);
    return layout;
}

LayoutElement bank_layout() {
    LayoutElement layout = root(350, 290);
    image(layout, 2, 10, 24, 318, 20, 4);
    tabbed_pane(layout, 30, 10, 24, {31, 32, 33, 34}, 78);
    image(layout, 1, 0, 0, 350, 290, 3);
    button(layout, 20, 326, 2, 20, 18);
    // The tabs' captions along the bottom.
    for (int tab = 0; tab < 4; ++tab) {
        button(layout, 31 + tab, 10 + static_cast<float>(tab) * 80, 262, 78, 20);
    }
    return layout;
}

LayoutElement npc_store_layout() {
    LayoutElement layout = root(350, 330);
    image(layout, 2, 10, 24, 326, 20, 4);
    tabbed_pane(layout, 30, 10, 24, {31, 32, 33, 34}, 80);
    image(layout, 1, 0, 0, 350, 330, 3);
    button(layout, 20, 326, 2, 20, 18);
    // The tabs' names along the bottom.
    for (int tab = 0; tab < 4; ++tab) {
        button(layout, 31 + tab, 10 + static_cast<float>(tab) * 82, 302, 80, 20);
    }
    return layout;
}

LayoutElement deal_layout() {
    LayoutElement layout = root(220, 330);
    image(layout, 1, 0, 0, 220, 330, 5);
    image(layout, 2, 10, 136, 200, 20, 4); // behind the sell total
    image(layout, 3, 10, 269, 200, 20, 4); // behind the buy total
    button(layout, 10, 196, 4, 20, 18);
    button(layout, 11, 60, 300, 100, 22);
    return layout;
}

LayoutElement personal_store_layout() {
    LayoutElement layout = root(230, 310);
    image(layout, 2, 10, 28, 124, 20, 4);
    tabbed_pane(layout, 30, 10, 28, {31, 32}, 60);
    image(layout, 1, 0, 0, 230, 310, 6);
    button(layout, 20, 206, 4, 20, 18);
    return layout;
}

LayoutElement exit_layout() {
    LayoutElement layout = root(200, 150);
    image(layout, 1, 0, 0, 200, 150, 5);
    button(layout, 13, 176, 4, 20, 20);
    button(layout, 10, 20, 34, 160, 24);
    button(layout, 12, 20, 70, 160, 24);
    button(layout, 11, 20, 106, 160, 24);
    return layout;
}

LayoutElement character_select_layout() {
    LayoutElement layout = root(800, 40);
    image(layout, 1, 0, 0, 800, 40, 12);
    button(layout, 10, 0, 4, 120, 32);
    button(layout, 11, 0, 4, 120, 32);
    button(layout, 12, 0, 4, 120, 32);
    button(layout, 13, 0, 4, 120, 32);
    return layout;
}

LayoutElement character_create_layout() {
    LayoutElement layout = root(300, 360);
    image(layout, 1, 0, 0, 300, 360, 4);
    image(layout, 6, 70, 96, 180, 26, 12); // behind the name
    editbox(layout, 7, 76, 100, 168, false);
    for (int row = 0; row < 5; ++row) {
        const float y = 155.0f + 30.0f * static_cast<float>(row);
        button(layout, 20 + row, 146, y, 22, 19);
        button(layout, 30 + row, 240, y, 22, 19);
    }
    button(layout, 10, 40, 316, 100, 28);
    button(layout, 11, 160, 316, 100, 28);
    return layout;
}

} // namespace vosk_testing_files
