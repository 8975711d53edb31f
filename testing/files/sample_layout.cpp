/*
 * Generates interface layouts of a requested size for tests, with no randomness: the same widget
 * count and seed take the same path. A builder carries the running id and widget count while its
 * methods add elements to a parent. The root gets a fixed frame of five widgets, then groups of
 * mixed kinds are added until the count is reached. Sprite and sound numbers derive from ids or
 * group numbers plus the seed, wrapped into the ranges below.
 */
#include "testing/files/sample_layout.hpp"

#include <string>

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

constexpr std::size_t interface_sprites = 48; // "UI_0" … "UI_47" in module 0
constexpr std::size_t extra_sprites = 16;     // "EXUI_0" … "EXUI_15" in module 3
constexpr std::size_t sample_sounds = 10;     // rows 1 to 9 of the small sound table

// `next_id` advances for every element that takes a number, `count` only for those counted as
// widgets. Scroll boxes and tabs use an id without being counted.
struct LayoutBuilder {
    std::size_t seed;
    std::size_t count = 0;
    std::int32_t next_id = 100;

    // With seed 0, n = 100 gives UI_4, since 100 % 48 = 4.
    std::string ui_sprite(std::size_t n) const { return fmt::format("UI_{}", (n + seed) % interface_sprites); }
    std::string extra_sprite(std::size_t n) const { return fmt::format("EXUI_{}", (n + seed) % extra_sprites); }
    // Sound 0 is never chosen: the remainder runs from 0 to 8 and the added 1 makes it 1 to 9.
    std::string sound(std::size_t n) const { return std::to_string(1 + (n + seed) % (sample_sounds - 1)); }

    // A widget with its id, name and rectangle.
    LayoutElement& place(LayoutElement& parent, const char* kind, float x, float y, float width, float height) {
        // Methods that add elements without calling this must advance both counters themselves.
        // The returned reference is used up before another child is added to the same parent, so
        // callers don't rely on it surviving that.
        ++count;
        const std::int32_t id = next_id++;
        return add_widget(parent, kind, id, x, y, width, height);
    }

    LayoutElement& button(LayoutElement& parent, const char* kind, float x, float y) {
        // Read before place() advances the counter, so it equals the button's own id. With seed 0,
        // button 100 shows UI_4 to UI_8 and plays sounds 2 and 3.
        const auto n = static_cast<std::size_t>(next_id);
        return place(parent, kind, x, y, 32, 24)
            .set("MODULEID", "0")
            .set("NORMALGID", ui_sprite(n))
            .set("OVERGID", ui_sprite(n + 1))
            .set("DOWNGID", ui_sprite(n + 2))
            .set("BLINKGID", ui_sprite(n + 3))
            .set("DISABLEGID", ui_sprite(n + 4))
            .set("OVERSID", sound(n))
            .set("CLICKSID", sound(n + 1))
            .set("NOIMAGE", "0");
    }

    LayoutElement& image(LayoutElement& parent, const char* kind, float x, float y, float width, float height) {
        return place(parent, kind, x, y, width, height)
            .set("MODULEID", "0")
            .set("GID", ui_sprite(static_cast<std::size_t>(next_id)))
            .set("ALPHAVALUE", "255")
            .set("SCALEWIDTH", "0")
            .set("SCALEHEIGHT", "0");
    }

    void list_with_scrollbar(LayoutElement& parent, float x, float y) {
        // Taken before the list is placed, so that the scroll bar can refer to it. A list with id
        // 105 gets bar 106 and scroll box 107.
        const std::int32_t list_id = next_id;
        place(parent, "LISTBOX", x, y, 120, 80)
            .set("EXTENT", "5")
            .set("LINESPACE", "2")
            .set("SELECTABLE", "1")
            .set("CHARWIDTH", "7")
            .set("CHARHEIGHT", "14")
            .set("MAXSIZE", "100")
            .set("OWNERDRAW", "0")
            .set("FONT", "0");
        LayoutElement& bar =
            place(parent, "SCROLLBAR", x + 120, y, 16, 80).set("LISTBOXID", std::to_string(list_id)).set("TYPE", "0");
        bar.add("SCROLLBOX")
            .set("ID", std::to_string(next_id++))
            .set("WIDTH", "16")
            .set("HEIGHT", "16")
            .set("MODULEID", "3")
            .set("TICKMOVE", "1")
            .set("GID", extra_sprite(static_cast<std::size_t>(list_id)))
            .set("BLINKGID", extra_sprite(static_cast<std::size_t>(list_id) + 1))
            .set("BLINK", "0")
            .set("BLINKMID", "0")
            .set("BLINKSWAPTIME", "0");
    }

    void pane(LayoutElement& parent, float x, float y) {
        LayoutElement& pane = place(parent, "PANE", x, y, 100, 60);
        // Children are given positions relative to the pane, so this image at 0, 0 covers it
        // entirely.
        image(pane, "IMAGE", 0, 0, 100, 60);
        place(pane, "CAPTION", 4, 4, 90, 16);
        button(pane, "BUTTONOK", 60, 30);
    }

    void radio_group(LayoutElement& parent, float x, float y) {
        // The box's id, which both buttons repeat in RADIOBOXID. They are siblings of the box and
        // not its children, so this number is their only link to it.
        const std::int32_t group = next_id;
        ++count;
        parent.add("RADIOBOX").set("ID", std::to_string(next_id++)).set("NAME", "RADIOBOX");
        for (int i = 0; i < 2; ++i) {
            const auto n = static_cast<std::size_t>(next_id);
            place(parent, "RADIOBUTTON", x + static_cast<float>(i) * 40, y, 36, 20)
                .set("RADIOBOXID", std::to_string(group))
                .set("MODULEID", "0")
                .set("NORMALGID", ui_sprite(n))
                .set("OVERGID", ui_sprite(n + 1))
                .set("DOWNGID", ui_sprite(n + 2))
                .set("DISABLESID", sound(n));
        }
    }

    void tabbed_pane(LayoutElement& parent, float x, float y) {
        // The pane counts as one widget and each tab adds three, so this group adds 7 to the count
        // while using 9 ids.
        ++count;
        LayoutElement& pane = parent.add("TABBEDPANE")
                                  .set("ID", std::to_string(next_id++))
                                  .set("NAME", "TABBEDPANE")
                                  .set("X", layout_number(x))
                                  .set("Y", layout_number(y))
                                  .set("OFFSETX", "0")
                                  .set("OFFSETY", "0");
        for (int t = 0; t < 2; ++t) {
            LayoutElement& tab = pane.add("TAB").set("ID", std::to_string(next_id++));
            // Read after the tab took its id, so it is the id of the tab button placed next.
            const auto n = static_cast<std::size_t>(next_id);
            place(tab, "TABBUTTON", static_cast<float>(t) * 50, 0, 48, 20)
                .set("MODULEID", "3")
                .set("NORMALGID", extra_sprite(n))
                .set("OVERGID", extra_sprite(n + 1))
                .set("DOWNGID", extra_sprite(n + 2))
                .set("DISABLESID", sound(n));
            image(tab, "IMAGEMIDDLE", 0, 22, 100, 50);
            button(tab, "BUTTON", 10, 30);
        }
    }

    void skill(LayoutElement& parent, float x, float y) {
        ++count;
        // Takes a number from the id counter but stores it as INDEX, without an ID attribute.
        const auto n = static_cast<std::size_t>(next_id++);
        LayoutElement& node = parent.add("SKILL")
                                  .set("INDEX", std::to_string(n))
                                  .set("OFFSETX", layout_number(x))
                                  .set("OFFSETY", layout_number(y))
                                  .set("LEVEL", std::to_string(n % 5))
                                  .set("LIMITLEVEL", "5")
                                  .set("IMAGE", "SKILLICON01.DDS"); // a texture of the generated skill-icon sheet
        image(node, "IMAGE", x, y, 40, 40);
    }

    // One of the twelve groups of kinds.
    void add_group(LayoutElement& root, std::size_t k) {
        // Groups go on a grid of four columns, 60 apart, with rows 30 apart: k = 5 lands at 70,
        // 70. Larger widgets may overlap their neighbours, and the rows continue downwards for as
        // long as groups are added.
        const float x = 10.0f + static_cast<float>(k % 4) * 60.0f;
        const float y = 40.0f + static_cast<float>(k / 4) * 30.0f;
        // The seed shifts the starting kind, so seed 3 begins with the list. Any twelve
        // consecutive groups contain every kind once.
        switch ((k + seed) % 12) {
        case 0:
            button(root, "BUTTON", x, y);
            break;
        case 1:
            place(root, "CHECKBOX", x, y, 16, 16)
                .set("MODULEID", "3")
                .set("CHECKGID", extra_sprite(k))
                .set("UNCHECKGID", extra_sprite(k + 1));
            break;
        case 2:
            place(root, "GUAGE", x, y, 100, 10)
                .set("MODULEID", "0")
                .set("GID", ui_sprite(k))
                .set("BGID", ui_sprite(k + 1));
            break;
        case 3:
            list_with_scrollbar(root, x, y);
            break;
        case 4:
            place(root, "EDITBOX", x, y, 120, 18)
                .set("CHARWIDTH", "7")
                .set("CHARHEIGHT", "14")
                .set("NUMBER", "0")
                .set("LIMITTEXT", "16")
                .set("PASSWORD", k % 2 == 0 ? "1" : "0")
                .set("HIDECURSOR", "0")
                .set("TEXTALIGN", "0")
                .set("MULTILINE", "0")
                .set("TEXTCOLOR", "-1");
            break;
        case 5:
            pane(root, x, y);
            break;
        case 6:
            radio_group(root, x, y);
            break;
        case 7:
            // The size matches the cells with their margins: 4 × (40 + 1) = 164 and 2 × (40 + 1) =
            // 82.
            place(root, "TABLE", x, y, 164, 82)
                .set("EXTENT", "2")
                .set("CELLWIDTH", "40")
                .set("CELLHEIGHT", "40")
                .set("COLUMNCOUNT", "4")
                .set("COLMARGIN", "1")
                .set("ROWMARGIN", "1");
            break;
        case 8:
            place(root, "ZLISTBOX", x, y, 150, 120).set("EXTENT", "3");
            break;
        case 9:
            tabbed_pane(root, x, y);
            break;
        case 10:
            skill(root, x, y);
            break;
        default:
            image(root, "IMAGE", x, y, 40, 40);
            break;
        }
    }
};

} // namespace

LayoutElement sample_layout(std::size_t widgets, std::size_t seed) {
    LayoutBuilder builder{seed};
    LayoutElement root{"Root_Element", {}, {}};
    // Widths run from 240 to 320 and heights from 300 to 420; seed 7 gives 280 by 300.
    const auto width = static_cast<float>(240 + (seed % 5) * 20);
    const auto height = static_cast<float>(300 + (seed % 7) * 20);
    root.set("X", "0")
        .set("Y", "0")
        .set("WIDTH", layout_number(width))
        .set("HEIGHT", layout_number(height))
        .set("MODAL", "0")
        .set("SHOWSID", builder.sound(0))
        .set("HIDESID", builder.sound(1))
        .set("EXTENT", "0")
        .set("DEFAULT_X", "100")
        .set("DEFAULT_Y", "100")
        .set("DEFAULT_VISIBLE", "0")
        .set("ADJUST_X", "0")
        .set("ADJUST_Y", "0");
    // Three strips cover the root from top to bottom: 24, height - 48 and 24.
    builder.image(root, "IMAGETOP", 0, 0, width, 24);
    builder.image(root, "IMAGEMIDDLE", 0, 24, width, height - 48);
    builder.image(root, "IMAGEBOTTOM", 0, height - 24, width, 24);
    builder.place(root, "CAPTION", 0, 0, width - 24, 24);
    builder.button(root, "BUTTONCANCEL", width - 36, 4);
    // The frame already counts as 5, so a request for 5 or fewer adds no groups. Groups are added
    // whole and may overshoot: asking for 6 with seed 9 adds a tabbed pane and ends at 12. One
    // round of all twelve kinds adds 25, so asking for 30 yields each kind exactly once.
    for (std::size_t k = 0; builder.count < widgets; ++k) {
        builder.add_group(root, k);
    }
    return root;
}

} // namespace vosk_testing_files
