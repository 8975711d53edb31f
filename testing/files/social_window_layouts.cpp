#include <array>
#include <string>

#include "testing/files/window_layouts.hpp"

namespace vosk_testing_files {

namespace {

LayoutElement root(float width, float height) {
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
        .set("ADJUST_X", "0")
        .set("ADJUST_Y", "0");
    return element;
}

void image(LayoutElement& parent, int id, float x, float y, float width, float height, const std::string& sprite) {
    add_widget(parent, "IMAGE", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("GID", sprite)
        .set("ALPHAVALUE", "255")
        .set("SCALEWIDTH", "0")
        .set("SCALEHEIGHT", "0");
}

// The state sprites are `stem` + "_NORMAL", "_OVER", "_DOWN", "_BLINK" and "_DISABLE".
void button(LayoutElement& parent, int id, float x, float y, float width, float height, const std::string& stem) {
    add_widget(parent, "BUTTON", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("NORMALGID", stem + "_NORMAL")
        .set("OVERGID", stem + "_OVER")
        .set("DOWNGID", stem + "_DOWN")
        .set("BLINKGID", stem + "_BLINK")
        .set("DISABLEGID", stem + "_DISABLE")
        .set("OVERSID", "0")
        .set("CLICKSID", std::to_string(1 + id % 9))
        .set("NOIMAGE", "0");
}

void radio_button(LayoutElement& parent, int id, int box, float x, float y) {
    add_widget(parent, "RADIOBUTTON", id, x, y, 16, 16)
        .set("RADIOBOXID", std::to_string(box))
        .set("MODULEID", "0")
        .set("NORMALGID", "PARTYOPT_RADIO_NORMAL")
        .set("OVERGID", "PARTYOPT_RADIO_OVER")
        .set("DOWNGID", "PARTYOPT_RADIO_DOWN")
        .set("DISABLESID", "3");
}

void scrollbar(LayoutElement& parent, int id, int list, float x, float y, float height, const std::string& window) {
    add_widget(parent, "SCROLLBAR", id, x, y, 16, height)
        .set("LISTBOXID", std::to_string(list))
        .set("TYPE", "0")
        .add("SCROLLBOX")
        .set("ID", std::to_string(id + 1))
        .set("WIDTH", "16")
        .set("HEIGHT", "16")
        .set("MODULEID", "0")
        .set("TICKMOVE", "1")
        .set("GID", window + "_THUMB")
        .set("BLINKGID", window + "_THUMB_BLINK")
        .set("BLINK", "0")
        .set("BLINKMID", "0")
        .set("BLINKSWAPTIME", "0");
}

void editbox(LayoutElement& parent, int id, float x, float y, float width) {
    add_widget(parent, "EDITBOX", id, x, y, width, 18)
        .set("CHARWIDTH", "7")
        .set("CHARHEIGHT", "14")
        .set("NUMBER", "0")
        .set("LIMITTEXT", "32")
        .set("PASSWORD", "0")
        .set("HIDECURSOR", "0")
        .set("TEXTALIGN", "0")
        .set("MULTILINE", "0")
        .set("TEXTCOLOR", "-1");
}

void table(LayoutElement& parent, int id, float x, float y, int columns) {
    add_widget(parent, "TABLE", id, x, y, 147, 42)
        .set("EXTENT", "2")
        .set("CELLWIDTH", "20")
        .set("CELLHEIGHT", "20")
        .set("COLUMNCOUNT", std::to_string(columns))
        .set("COLMARGIN", "1")
        .set("ROWMARGIN", "1");
}

LayoutElement& tab(LayoutElement& pane, int id, float x, const std::string& stem) {
    LayoutElement& page = pane.add("TAB").set("ID", std::to_string(id));
    add_widget(page, "TABBUTTON", id + 1, x, 40, 60, 20)
        .set("MODULEID", "0")
        .set("NORMALGID", stem + "_NORMAL")
        .set("OVERGID", stem + "_OVER")
        .set("DOWNGID", stem + "_DOWN")
        .set("DISABLESID", "3");
    return page;
}

} // namespace

LayoutElement party_layout() {
    LayoutElement layout = root(220, 200);
    image(layout, 1, 0, 0, 220, 200, "PARTY_PAPER");
    LayoutElement& header = add_widget(layout, "PANE", 2, 0, 0, 220, 60);
    image(header, 3, 0, 0, 220, 24, "PARTYHEAD_PAPER");                  // titled by the window, in black
    constexpr std::array<const char*, 4> actions = {"E", "K", "L", "O"}; // entrust, kick, leave, options
    for (int i = 0; i < 4; ++i) {
        button(header, 11 + i, 120 + static_cast<float>(i) * 25, 46, 20, 12,
               std::string("PARTY_BTN_") + actions[static_cast<std::size_t>(i)]);
    }
    return layout;
}

LayoutElement party_option_layout() {
    LayoutElement layout = root(200, 230);
    image(layout, 1, 0, 0, 200, 230, "PARTYOPT_PAPER_PARTY_OPTIONS");
    button(layout, 10, 176, 4, 20, 16, "PARTYOPT_BTN_CLOSE");
    layout.add("RADIOBOX").set("ID", "37").set("NAME", "RADIOBOX_37");
    radio_button(layout, 38, 37, 18, 55);
    radio_button(layout, 39, 37, 18, 77);
    layout.add("RADIOBOX").set("ID", "34").set("NAME", "RADIOBOX_34");
    radio_button(layout, 35, 34, 18, 122);
    radio_button(layout, 36, 34, 18, 144);
    add_widget(layout, "CHECKBOX", 40, 18, 182, 16, 16)
        .set("MODULEID", "0")
        .set("CHECKGID", "PARTYOPT_CHECK")
        .set("UNCHECKGID", "PARTYOPT_UNCHECK");
    button(layout, 11, 60, 202, 80, 22, "PARTYOPT_BTN");
    return layout;
}

LayoutElement clan_layout() {
    LayoutElement layout = root(230, 340);
    image(layout, 1, 0, 0, 230, 340, "CLAN_PAPER_CLAN");
    button(layout, 10, 206, 4, 20, 16, "CLAN_BTN_CLOSE");
    LayoutElement& pages = layout.add("TABBEDPANE")
                               .set("ID", "20")
                               .set("NAME", "TABBEDPANE_20")
                               .set("X", "0")
                               .set("Y", "0")
                               .set("OFFSETX", "0")
                               .set("OFFSETY", "0");
    (void)tab(pages, 21, 10, "CLAN_TAB_INFO");
    LayoutElement& members = tab(pages, 31, 80, "CLAN_TAB_MEMBERS");
    add_widget(members, "ZLISTBOX", 36, 10, 75, 200, 180).set("EXTENT", "10");
    scrollbar(members, 37, 36, 210, 75, 180, "CLAN");
    (void)tab(pages, 61, 150, "CLAN_TAB_SKILLS");
    return layout;
}

LayoutElement create_clan_layout(int columns) {
    LayoutElement layout = root(260, 260);
    image(layout, 1, 0, 0, 260, 260, "NEWCLAN_BG_NEW_CLAN");
    image(layout, 2, 10, 38, 66, 22, "NEWCLAN_BAR_NAME");
    image(layout, 3, 10, 64, 66, 22, "NEWCLAN_BAR_MOTTO");
    image(layout, 4, 76, 38, 168, 22, "NEWCLAN_WELL");
    image(layout, 5, 76, 64, 168, 22, "NEWCLAN_WELL");
    button(layout, 12, 236, 4, 20, 16, "NEWCLAN_BTN_CLOSE");
    editbox(layout, 20, 80, 40, 160);
    editbox(layout, 21, 80, 66, 160);
    table(layout, 30, 15, 100, columns);
    scrollbar(layout, 31, 30, 165, 100, 42, "NEWCLAN");
    table(layout, 40, 15, 160, columns);
    scrollbar(layout, 41, 40, 165, 160, 42, "NEWCLAN");
    button(layout, 10, 40, 230, 80, 22, "NEWCLAN_BTN_CREATE");
    button(layout, 11, 140, 230, 80, 22, "NEWCLAN_BTN_CANCEL");
    return layout;
}

} // namespace vosk_testing_files
