/*
 * Builds widget trees for four windows: party, party options, clan and clan creation. Each public
 * function makes a root of fixed size, adds the background image first, then the controls, and
 * returns the tree by value. Some widgets refer to one another by ID rather than by nesting: radio
 * buttons name their box, and scroll bars are given the ID of the list or table they sit beside,
 * so an ID changed at one end must change at the other.
 */
#include <array>
#include <string>

#include "testing/files/window_layouts.hpp"

namespace vosk_testing_files {

namespace {

// `box` must be the ID of a RADIOBOX in the same layout: the button is added beside that box, not
// inside it, and RADIOBOXID is what links them.
void radio_button(LayoutElement& parent, int id, int box, float x, float y) {
    add_widget(parent, "RADIOBUTTON", id, x, y, 16, 16)
        .set("RADIOBOXID", std::to_string(box))
        .set("MODULEID", "0")
        .set("NORMALGID", "PARTYOPT_RADIO_NORMAL")
        .set("OVERGID", "PARTYOPT_RADIO_OVER")
        .set("DOWNGID", "PARTYOPT_RADIO_DOWN")
        .set("DISABLESID", "3");
}

// The size is fixed whatever `columns` is: 147 is 7 x (20 + 1) and 42 is 2 x (20 + 1), so seven
// columns of cells with their margin fill the width.
void table(LayoutElement& parent, int id, float x, float y, int columns) {
    add_widget(parent, "TABLE", id, x, y, 147, 42)
        .set("EXTENT", "2")
        .set("CELLWIDTH", "20")
        .set("CELLHEIGHT", "20")
        .set("COLUMNCOUNT", std::to_string(columns))
        .set("COLMARGIN", "1")
        .set("ROWMARGIN", "1");
}

// Uses two IDs, `id` for the tab and `id + 1` for its button, so contents must be numbered from
// `id + 2`. The returned page is where those contents go.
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
    LayoutElement layout = layout_root(220, 200);
    add_image(layout, 1, 0, 0, 220, 200, "PARTY_PAPER");
    LayoutElement& header = add_widget(layout, "PANE", 2, 0, 0, 220, 60);
    add_image(header, 3, 0, 0, 220, 24, "PARTYHEAD_PAPER");              // titled by the window, in black
    constexpr std::array<const char*, 4> actions = {"E", "K", "L", "O"}; // entrust, kick, leave, options
    for (int i = 0; i < 4; ++i) {
        // Steps of 25 put the 20-wide buttons at x 120, 145, 170 and 195 with IDs 11 to 14; the
        // last ends at 215, inside the 220-wide header.
        add_button(header, 11 + i, 120 + static_cast<float>(i) * 25, 46, 20, 12,
                   std::string("PARTY_BTN_") + actions[static_cast<std::size_t>(i)]);
    }
    return layout;
}

LayoutElement party_option_layout() {
    LayoutElement layout = layout_root(200, 230);
    add_image(layout, 1, 0, 0, 200, 230, "PARTYOPT_PAPER_PARTY_OPTIONS");
    add_button(layout, 10, 176, 4, 20, 16, "PARTYOPT_BTN_CLOSE");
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
    add_button(layout, 11, 60, 202, 80, 22, "PARTYOPT_BTN");
    return layout;
}

LayoutElement clan_layout() {
    LayoutElement layout = layout_root(230, 340);
    add_image(layout, 1, 0, 0, 230, 340, "CLAN_PAPER_CLAN");
    add_button(layout, 10, 206, 4, 20, 16, "CLAN_BTN_CLOSE");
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
    // Bar 37 serves list 36: it starts at the list's right edge, 10 + 200 = 210, and repeats its y
    // of 75 and height of 180.
    add_scrollbar(members, 37, 36, 210, 75, 180, "CLAN");
    (void)tab(pages, 61, 150, "CLAN_TAB_SKILLS");
    return layout;
}

LayoutElement create_clan_layout(int columns) {
    LayoutElement layout = layout_root(260, 260);
    add_image(layout, 1, 0, 0, 260, 260, "NEWCLAN_BG_NEW_CLAN");
    add_image(layout, 2, 10, 38, 66, 22, "NEWCLAN_BAR_NAME");
    add_image(layout, 3, 10, 64, 66, 22, "NEWCLAN_BAR_MOTTO");
    add_image(layout, 4, 76, 38, 168, 22, "NEWCLAN_WELL");
    add_image(layout, 5, 76, 64, 168, 22, "NEWCLAN_WELL");
    add_button(layout, 12, 236, 4, 20, 16, "NEWCLAN_BTN_CLOSE");
    // The box sits inside the first well, which runs from x 76 to 244: 80 to 240 leaves 4 units on
    // either side.
    add_editbox(layout, 20, 80, 40, 160, {.limit = 32});
    add_editbox(layout, 21, 80, 66, 160, {.limit = 32});
    table(layout, 30, 15, 100, columns);
    add_scrollbar(layout, 31, 30, 165, 100, 42, "NEWCLAN");
    table(layout, 40, 15, 160, columns);
    add_scrollbar(layout, 41, 40, 165, 160, 42, "NEWCLAN");
    add_button(layout, 10, 40, 230, 80, 22, "NEWCLAN_BTN_CREATE");
    add_button(layout, 11, 140, 230, 80, 22, "NEWCLAN_BTN_CANCEL");
    return layout;
}

} // namespace vosk_testing_files
