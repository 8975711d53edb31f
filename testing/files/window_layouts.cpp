#include "testing/files/window_layouts.hpp"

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

LayoutElement& pane(LayoutElement& parent, int id, float width, float height) {
    return add_widget(parent, "PANE", id, 0, 0, width, height);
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
