/*
 * Feeds small XML texts to read_dialog and compares the resulting Dialog tree, or the error
 * message, with what is expected. Most tests go through read_ok, read_error or only_widget, which
 * check success or failure themselves and return a plain value to compare. The cases fix which
 * faults reject the whole text, which bad values quietly become 0, and which content is skipped or
 * kept as an Unknown entry. Later tests build deeply nested texts to hold the reader to its limit
 * of 64 container levels.
 */
#include "src/ui/widgets/dialog_reader.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

// A failed read is recorded with its message and an empty Dialog is returned, so the calling test
// goes on. Callers that index into the widgets should therefore use a checked access or assert the
// size first.
Dialog read_ok(const std::string& text) {
    auto dialog = read_dialog(text);
    EXPECT_TRUE(dialog.has_value()) << text << ": " << (dialog ? "" : dialog.error().message());
    return dialog ? std::move(*dialog) : Dialog{};
}

// The reverse of read_ok: a text that unexpectedly reads well fails the check and gives an empty
// message, which then also differs from the message the caller expects.
std::string read_error(const std::string& text) {
    auto dialog = read_dialog(text);
    EXPECT_FALSE(dialog.has_value()) << text;
    return dialog ? std::string() : dialog.error().message();
}

// The first widget of a root holding one element.
Widget only_widget(const std::string& element) {
    Dialog dialog = read_ok("<Root_Element>" + element + "</Root_Element>");
    EXPECT_EQ(dialog.widgets.size(), 1u) << element;
    // A wrong count has already failed the check above. The Unknown fallback only avoids calling
    // front() on an empty vector.
    return dialog.widgets.empty() ? Widget{Unknown{}} : dialog.widgets.front();
}

TEST(DialogReader, an_empty_root_is_a_dialog_of_size_zero_without_widgets) {
    // The root's name is free, and whitespace alone adds no widget, unlike the words tested
    // further below.
    for (const char* text : {"<Root_Element/>", "<Root_Element></Root_Element>", "<AnyName>\n  \n</AnyName>"}) {
        const Dialog dialog = read_ok(text);
        EXPECT_EQ(dialog, Dialog{}) << text;
        // Reading alone leaves loaded false, so code that needs it true has to set it after the
        // read.
        EXPECT_FALSE(dialog.loaded);
    }
}

TEST(DialogReader, reads_the_root_attributes) {
    // The lower-case width="abc" would reject the text if it were taken for WIDTH, which is read
    // strictly. Success with a width of 300 shows that names are matched by case.
    const Dialog dialog =
        read_ok("<Root_Element X=\"1.5\" Y=\"-2\" WIDTH=\"300\" HEIGHT=\"200.25\" MODAL=\"1\" SHOWSID=\"21\" "
                "HIDESID=\"22\" EXTENT=\"5\" DEFAULT_X=\"10\" DEFAULT_Y=\"20\" DEFAULT_VISIBLE=\"1\" ADJUST_X=\"3\" "
                "ADJUST_Y=\"4\" UNKNOWN=\"whatever\" width=\"abc\"/>");
    Dialog expected;
    expected.x = 1.5f, expected.y = -2.0f, expected.width = 300.0f, expected.height = 200.25f;
    expected.modal = 1, expected.show_sid = 21, expected.hide_sid = 22, expected.extent = 5;
    expected.default_x = 10.0f, expected.default_y = 20.0f, expected.default_visible = 1;
    expected.adjust_x = 3.0f, expected.adjust_y = 4.0f;
    EXPECT_EQ(dialog, expected);
}

TEST(DialogReader, reads_every_attribute_of_a_button) {
    const Widget widget = only_widget(
        "<BUTTON ID=\"7\" NAME=\"OK &amp; go\" X=\"1\" Y=\"2\" OFFSETX=\"3\" OFFSETY=\"4\" WIDTH=\"5\" HEIGHT=\"6\" "
        "MODULEID=\"3\" NORMALGID=\"N\" OVERGID=\"O\" DOWNGID=\"D\" BLINKGID=\"B\" DISABLEGID=\"X\" OVERSID=\"11\" "
        "CLICKSID=\"12\" NOIMAGE=\"1\"/>");
    // The values are given by position, so reordering or inserting fields in Button breaks this
    // line. The empty braces at the end are fields that reading leaves at their defaults. NAME
    // also shows that &amp; is decoded to a plain ampersand.
    Button expected{7, "OK & go", 1, 2, 3, 4, 5, 6, 3, "N", "O", "D", "B", "X", 11, 12, 1, {}, {}, {}, {}, {}};
    ASSERT_TRUE(widget.as<Button>());
    EXPECT_EQ(*widget.as<Button>(), expected);
    EXPECT_EQ(widget.id(), 7);
}

// An attribute read by one value kind, and how to get its value back.
const Button& button(const Dialog& dialog) {
    // The first widget has to be a Button, because the result of as is dereferenced unchecked; at
    // throws if there is no widget.
    return *dialog.widgets.at(0).as<Button>();
}

// One way of reading a value: element is a text with a {} placeholder for the value, and get
// fetches the parsed result. A double holds each 32-bit integer and each float exactly, so one
// return type serves all kinds. The getter is a plain function pointer, so its lambdas cannot
// capture anything.
struct ValueKind {
    const char* element;
    double (*get)(const Dialog&);
};

TEST(DialogReader, reads_values_strictly_or_leniently_by_kind) {
    // Strict kinds reject the whole text on a bad value, while lenient ones and sounds turn it
    // into 0. The same attribute name can differ by element: X is strict on a BUTTON but lenient
    // on the root.
    const ValueKind integer{"<R><BUTTON ID=\"{}\"/></R>", [](const Dialog& d) -> double { return button(d).id; }};
    const ValueKind number{"<R><BUTTON X=\"{}\"/></R>", [](const Dialog& d) -> double { return button(d).x; }};
    const ValueKind unsigned_{"<R><SKILL INDEX=\"{}\"/></R>",
                              [](const Dialog& d) -> double { return d.widgets.at(0).as<Skill>()->index; }};
    const ValueKind lenient{"<R X=\"{}\"/>", [](const Dialog& d) -> double { return d.x; }};
    // Sounds keep values up to 65535, the largest 16-bit number. Both -1 and 70000 fall outside
    // that range and become 0 instead of being cut to 16 bits.
    const ValueKind sound{"<R SHOWSID=\"{}\"/>", [](const Dialog& d) -> double { return d.show_sid; }};
    const ValueKind widget_sound{"<R><BUTTON CLICKSID=\"{}\"/></R>",
                                 [](const Dialog& d) -> double { return button(d).click_sid; }};
    const double inf = INFINITY;
    // An empty third member means that the read has to fail. Numbers are stored as float: 1e60 is
    // too large and becomes infinity, 1e-60 is too small and becomes 0, and +1E-2 is expected as
    // the float nearest to 0.01, widened to double.
    const std::vector<std::tuple<ValueKind, const char*, std::optional<double>>> cases = {
        {integer, "7", 7},
        {integer, "+7", 7},
        {integer, "-7", -7},
        {integer, "007", 7},
        {integer, "2147483647", 2147483647},
        {integer, "-2147483648", -2147483648.0},
        {integer, "2147483648", {}},
        {integer, " 10", {}},
        {integer, "10 ", {}},
        {integer, "", {}},
        {integer, "1.0", {}},
        {integer, "abc", {}},
        {integer, "+", {}},
        {integer, "0x10", {}},
        {unsigned_, "+5", 5},
        {unsigned_, "4294967295", 4294967295.0},
        {unsigned_, "-1", {}},
        {unsigned_, "-0", {}},
        {unsigned_, "4294967296", {}},
        {number, "10", 10},
        {number, "1.5", 1.5},
        {number, ".5", 0.5},
        {number, "5.", 5},
        {number, "-2e3", -2000},
        {number, "+1E-2", 0.0099999997764825821},
        {number, "inf", inf},
        {number, "-Infinity", -inf},
        {number, "1e60", inf},
        {number, "-1e60", -inf},
        {number, "1e-60", 0},
        {number, " 10", {}},
        {number, "10 ", {}},
        {number, "", {}},
        {number, ".", {}},
        {number, "e5", {}},
        {number, "1e", {}},
        {number, "1e+", {}},
        {number, "1.5f", {}},
        {number, "10px", {}},
        {number, "0x1A", {}},
        {number, "nan(1)", {}},
        {number, "infinit", {}},
        {number, "--1", {}},
        {number, "1,5", {}},
        {lenient, "abc", 0},
        {lenient, "", 0},
        {lenient, "12.5", 12.5},
        {lenient, " 12", 0},
        {sound, "-1", 0},
        {sound, "70000", 0},
        {sound, "", 0},
        {sound, "abc", 0},
        {sound, "65535", 65535},
        {sound, "+7", 7},
        {widget_sound, "x1", 0},
        {widget_sound, "531", 531},
    };
    for (const auto& [kind, text, value] : cases) {
        std::string element = kind.element;
        element.replace(element.find("{}"), 2, text);
        auto dialog = read_dialog(element);
        if (!value) {
            EXPECT_FALSE(dialog.has_value()) << element;
            // There is no Dialog to look at after a failed read, so the getter must not run.
            continue;
        }
        ASSERT_TRUE(dialog.has_value()) << element << ": " << dialog.error().message();
        EXPECT_EQ(kind.get(*dialog), *value) << element;
    }
    // NaN stands apart from the table because it compares unequal even to itself, so EXPECT_EQ
    // could not check it.
    const auto nan = read_dialog("<R><BUTTON X=\"NaN\"/></R>");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->widgets[0].as<Button>()->x));
}

TEST(DialogReader, a_bad_strict_value_names_the_attribute_element_and_kind) {
    EXPECT_EQ(read_error("<Root_Element WIDTH=\"abc\"/>"),
              "Invalid value \"abc\" for attribute WIDTH of <Root_Element>: expected a number");
    // 2147483648 is one more than a signed 32-bit integer can hold. The message names the element
    // that carries the attribute, not the PANE around it.
    EXPECT_EQ(read_error("<R><PANE><BUTTON ID=\"2147483648\"/></PANE></R>"),
              "Invalid value \"2147483648\" for attribute ID of <BUTTON>: expected an integer");
    EXPECT_EQ(read_error("<R><SKILL LEVEL=\"-1\"/></R>"),
              "Invalid value \"-1\" for attribute LEVEL of <SKILL>: expected an unsigned integer");
}

TEST(DialogReader, element_names_select_the_kind) {
    // The number is the position of the alternative in Widget::kind, so reordering that variant
    // changes this table; 16 is Unknown. A prefix up to the last colon is dropped, so a:b:GUAGE
    // reads as GUAGE. Otherwise the spelling and case must match exactly: GUAGE selects 3, while
    // GAUGE is Unknown.
    const std::vector<std::pair<const char*, std::size_t>> cases = {
        {"BUTTON", 0},       {"BUTTONOK", 0},     {"BUTTONCANCEL", 0}, {"CAPTION", 1},    {"CHECKBOX", 2},
        {"GUAGE", 3},        {"LISTBOX", 4},      {"EDITBOX", 5},      {"PANE", 6},       {"RADIOBOX", 7},
        {"RADIOBUTTON", 8},  {"SCROLLBAR", 9},    {"SKILL", 10},       {"IMAGE", 11},     {"IMAGETOP", 11},
        {"IMAGEMIDDLE", 11}, {"IMAGEBOTTOM", 11}, {"TABLE", 12},       {"TABBUTTON", 13}, {"TABBEDPANE", 14},
        {"ZLISTBOX", 15},    {"ui:PANE", 6},      {"a:b:GUAGE", 3},    {"GAUGE", 16},     {"Button", 16},
        {"SCROLLBOX", 16},   {"TAB", 16},         {"button", 16},      {"BUTTON2", 16},
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(only_widget(fmt::format("<{} ID=\"3\"/>", name)).kind.index(), index) << name;
    }
}

TEST(DialogReader, aliases_read_exactly_as_their_kind) {
    // The same attributes go to both kinds, and names that a kind does not know are ignored. Whole
    // widgets are compared, so an alias that handled a single field differently would show up.
    const char* attributes = " ID=\"4\" X=\"1\" NORMALGID=\"A\" GID=\"B\" CLICKSID=\"9\" ALPHAVALUE=\"7\"/>";
    const Widget button = only_widget(std::string("<BUTTON") + attributes);
    for (const char* alias : {"<BUTTONOK", "<BUTTONCANCEL"}) {
        EXPECT_EQ(only_widget(alias + std::string(attributes)), button) << alias;
    }
    const Widget image = only_widget(std::string("<IMAGE") + attributes);
    for (const char* alias : {"<IMAGETOP", "<IMAGEMIDDLE", "<IMAGEBOTTOM"}) {
        EXPECT_EQ(only_widget(alias + std::string(attributes)), image) << alias;
    }
}

TEST(DialogReader, unknown_elements_keep_their_place_and_their_content_is_skipped) {
    const Dialog dialog =
        read_ok("<R><Button ID=\"1\"/><CAPTION ID=\"2\"/><SCROLLBOX ID=\"3\"><PANE ID=\"9\"/></SCROLLBOX>"
                "<PANE ID=\"4\"><MYSTERY A=\"1\"><BUTTON ID=\"8\"/><X><Y/></X></MYSTERY><IMAGE ID=\"5\"/></PANE></R>");
    // One entry per child of the root, in document order, with Unknown holding the place of Button
    // and SCROLLBOX. The PANE with id 9 inside SCROLLBOX must not surface as a fifth entry.
    ASSERT_EQ(dialog.widgets.size(), 4u);
    EXPECT_TRUE(dialog.widgets[0].as<Unknown>());
    EXPECT_EQ(dialog.widgets[0].id(), std::nullopt);
    EXPECT_EQ(dialog.widgets[1].id(), 2);
    EXPECT_TRUE(dialog.widgets[2].as<Unknown>());
    const Pane& pane = *dialog.widgets[3].as<Pane>();
    ASSERT_EQ(pane.widgets.size(), 2u);
    EXPECT_TRUE(pane.widgets[0].as<Unknown>());
    EXPECT_EQ(pane.widgets[1].id(), 5);
}

TEST(DialogReader, attribute_names_match_exactly_and_unknown_ones_are_ignored) {
    // The prefix is dropped from element names only: ui:ID does not count as ID, so the id stays
    // at its default of 0.
    const Widget widget = only_widget("<BUTTON id=\"5\" Id=\"6\" FOO=\"bar\" ui:ID=\"7\"/>");
    EXPECT_EQ(widget.id(), 0);
}

TEST(DialogReader, leaf_kinds_skip_their_child_elements_and_text) {
    // If the children were read, the inner BUTTON could overwrite the id or leave a trace that the
    // comparison with the childless element would find.
    const Widget widget = only_widget("<BUTTON ID=\"2\">text<BUTTON ID=\"3\"/><X>1</X></BUTTON>");
    EXPECT_EQ(widget, only_widget("<BUTTON ID=\"2\"/>"));
}

TEST(DialogReader, panes_skills_and_tabs_hold_widget_lists) {
    const Dialog dialog = read_ok("<R><PANE ID=\"1\" WIDTH=\"50\"><BUTTON ID=\"2\"/><PANE ID=\"3\"><IMAGE ID=\"4\"/>"
                                  "</PANE></PANE><SKILL INDEX=\"5\" LEVEL=\"100\" LIMITLEVEL=\"3\" IMAGE=\"ICON\" "
                                  "OFFSETX=\"2\"><IMAGE ID=\"6\"/></SKILL></R>");
    ASSERT_EQ(dialog.widgets.size(), 2u);
    const Pane& pane = *dialog.widgets[0].as<Pane>();
    EXPECT_EQ(pane.width, 50.0f);
    ASSERT_EQ(pane.widgets.size(), 2u);
    EXPECT_EQ(pane.widgets[1].as<Pane>()->widgets.at(0).id(), 4);
    const Skill& skill = *dialog.widgets[1].as<Skill>();
    EXPECT_EQ(skill.image, "ICON");
    EXPECT_EQ(skill.limit_level, 3u);
    EXPECT_EQ(skill.offset_x, 2.0f);
    EXPECT_EQ(skill.widgets.at(0).id(), 6);
    // IMAGE="ICON" only fills the name; icon itself stays empty after reading.
    EXPECT_FALSE(skill.icon);
}

TEST(DialogReader, a_skill_id_is_index_plus_level_wrapping_in_32_bits) {
    EXPECT_EQ(only_widget("<SKILL INDEX=\"5\" LEVEL=\"100\"/>").id(), 105);
    EXPECT_EQ(only_widget("<SKILL/>").id(), 0);
    // The sum is taken modulo 2^32: 4294967295 + 2 = 4294967297, which leaves 1.
    EXPECT_EQ(only_widget("<SKILL INDEX=\"4294967295\" LEVEL=\"2\"/>").id(), 1);
    // 2147483647 + 1 = 2147483648 is read back as a signed number, -2147483648. It is written as a
    // subtraction because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(only_widget("<SKILL INDEX=\"2147483647\" LEVEL=\"1\"/>").id(), -2147483647 - 1);
    EXPECT_EQ(only_widget("<SKILL INDEX=\"3\" ID=\"77\"/>").id(), 3) << "a skill has no ID attribute";
}

TEST(DialogReader, a_tabbed_pane_reads_only_its_tab_children) {
    const Widget widget =
        only_widget("<TABBEDPANE ID=\"10\" X=\"5\"><TAB ID=\"1\"><TABBUTTON ID=\"11\"/><IMAGE ID=\"12\"/></TAB>"
                    "<IMAGE ID=\"99\"/><TAB ID=\"2\"/><TAB ID=\"3\"><PANE ID=\"13\"/></TAB><BUTTON ID=\"98\"/>stray "
                    "text</TABBEDPANE>");
    const TabbedPane& pane = *widget.as<TabbedPane>();
    EXPECT_EQ(pane.x, 5.0f);
    // Only the three TAB children count. The IMAGE, the BUTTON and the stray words are dropped
    // without Unknown entries, unlike in an ordinary widget list.
    ASSERT_EQ(pane.tabs.size(), 3u);
    EXPECT_EQ(pane.tabs[0].id, 1);
    ASSERT_EQ(pane.tabs[0].widgets.size(), 2u);
    EXPECT_TRUE(pane.tabs[0].widgets[0].as<TabButton>());
    // The tab holds a TabButton at position 0, but reading does not record that position, so
    // button_index is still empty.
    EXPECT_FALSE(pane.tabs[0].button_index);
    EXPECT_TRUE(pane.tabs[1].widgets.empty());
    EXPECT_EQ(pane.tabs[2].widgets.at(0).id(), 13);
}

TEST(DialogReader, a_scroll_bar_reads_one_child_as_its_scroll_box_whatever_its_name) {
    // A bar without a child is valid and leaves scroll_box empty, so users of the bar have to test
    // it before dereferencing.
    EXPECT_FALSE(only_widget("<SCROLLBAR ID=\"1\" LISTBOXID=\"2\"/>").as<Scrollbar>()->scroll_box);
    for (const char* name : {"SCROLLBOX", "ANYTHING"}) {
        const Widget widget = only_widget(fmt::format(
            "<SCROLLBAR ID=\"1\" LISTBOXID=\"2\" TYPE=\"1\"><{} ID=\"3\" WIDTH=\"8\" HEIGHT=\"9\" MODULEID=\"3\" "
            "TICKMOVE=\"4\" GID=\"THUMB\" BLINKGID=\"BLINK\" BLINK=\"1\" BLINKMID=\"2\" BLINKSWAPTIME=\"5\"><X/></{}>"
            "</SCROLLBAR>",
            name, name));
        const Scrollbar& bar = *widget.as<Scrollbar>();
        EXPECT_EQ(bar.list_box_id, 2);
        ASSERT_TRUE(bar.scroll_box) << name;
        // Both child names must give the same Scrollbox, which shows that the name plays no part.
        // The nested X element is skipped, and the fields are again compared by position.
        EXPECT_EQ(*bar.scroll_box, (Scrollbox{3, "", 8, 9, 3, 4, "THUMB", "BLINK", 1, 2, 5, {}, {}}));
    }
    // One child at most: a second one is an error rather than being ignored or replacing the
    // first.
    EXPECT_EQ(read_error("<R><SCROLLBAR><SCROLLBOX/><SCROLLBOX/></SCROLLBAR></R>"),
              "<SCROLLBAR> holds a second child element <SCROLLBOX>");
    // The child's attributes are read strictly too, and the error carries the child's own name.
    EXPECT_NE(
        read_error("<R><SCROLLBAR><SCROLLBOX WIDTH=\"x\"/></SCROLLBAR></R>").find("attribute WIDTH of <SCROLLBOX>"),
        std::string::npos);
}

TEST(DialogReader, text_inside_a_widget_list_gives_unknown_entries_but_never_a_kind) {
    const Dialog dialog = read_ok("<R>foo <BUTTON ID=\"1\"/> bar\tbaz</R>");
    // Text is split at whitespace with one Unknown per word: foo, the BUTTON, then bar and baz
    // make four.
    ASSERT_EQ(dialog.widgets.size(), 4u);
    EXPECT_TRUE(dialog.widgets[0].as<Unknown>());
    EXPECT_TRUE(dialog.widgets[1].as<Button>());
    EXPECT_TRUE(dialog.widgets[3].as<Unknown>());
    // A word that equals a widget name is refused outright instead of becoming an Unknown entry.
    EXPECT_EQ(read_error("<R><PANE>IMAGE</PANE></R>"), "Widget IMAGE written as text inside <PANE>");
}

TEST(DialogReader, content_after_the_root_is_ignored) {
    // WIDTH="abc" on a strict attribute, or the unknown entity and stray end tag in the next text,
    // would be errors if reading went on past the root's end.
    EXPECT_EQ(read_ok("<R WIDTH=\"5\"/><R2 WIDTH=\"abc\"><BUTTON/></R2>").width, 5.0f);
    EXPECT_EQ(read_ok("<R><BUTTON ID=\"1\"/></R>trailing &junk; </X>").widgets.size(), 1u);
}

TEST(DialogReader, the_whole_file_fails_on_the_first_fault) {
    // Each message is searched for inside the error, so these cases do not fix any text around it.
    // The sixth case has a good BUTTON before the bad one, and still no partial dialog is
    // returned.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<R><BUTTON ID=\"1\" ID=\"2\"/></R>", "Attribute ID given twice on <BUTTON>"},
        {"<R><UNKNOWN A=\"1\" A=\"1\"/></R>", "Attribute A given twice on <UNKNOWN>"},
        {"<R><BUTTON NAME=\"caf&eacute;\"/></R>", "Unknown entity &eacute;"},
        {"<R><PANE><BUTTON></PANE></R>", "Mismatched end tag </PANE>, expected </BUTTON>"},
        {"<R><PANE><BUTTON ID=\"1\"/>", "Unexpected end of document inside <PANE>"},
        {"<R><BUTTON X=\"1\"/><BUTTON X=\" 10\"/></R>", "Invalid value \" 10\" for attribute X of <BUTTON>"},
        {"", "No root element"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_NE(read_error(text).find(message), std::string::npos) << text << " gave " << read_error(text);
    }
}

// Opens depth elements inside the root and closes them again, so a depth of 1 gives
// <R><PANE></PANE></R>. The root does not count towards the depth.
std::string nested_panes(std::size_t depth, std::string_view element = "PANE") {
    std::string text = "<R>";
    for (std::size_t i = 0; i < depth; ++i) {
        text += fmt::format("<{}>", element);
    }
    for (std::size_t i = 0; i < depth; ++i) {
        text += fmt::format("</{}>", element);
    }
    return text + "</R>";
}

TEST(DialogReader, containers_nest_at_most_64_deep) {
    const Dialog deepest = read_ok(nested_panes(64));
    const Widget* w = &deepest.widgets.at(0);
    // w starts at level 1, so 63 steps down reach level 64, the deepest one allowed, whose widget
    // list has to be empty.
    for (int i = 1; i < 64; ++i) {
        w = &w->as<Pane>()->widgets.at(0);
    }
    EXPECT_TRUE(w->as<Pane>()->widgets.empty());
    EXPECT_EQ(read_error(nested_panes(65)), "Containers nested deeper than 64 levels at <PANE>");
    EXPECT_EQ(read_error(nested_panes(65, "SKILL")), "Containers nested deeper than 64 levels at <SKILL>");
    // Skipped content does not count towards the limit, and 100,000 levels would also expose a
    // skip that used call stack for each level.
    EXPECT_EQ(read_ok(nested_panes(100'000, "DEEP")).widgets.size(), 1u) << "unknown content is skipped at any depth";
}

// Each pair adds two container levels, a TABBEDPANE and the TAB inside it.
std::string nested_tabs(int pairs) {
    std::string text = "<R>";
    for (int i = 0; i < pairs; ++i) {
        text += "<TABBEDPANE><TAB>";
    }
    for (int i = 0; i < pairs; ++i) {
        text += "</TAB></TABBEDPANE>";
    }
    return text + "</R>";
}

TEST(DialogReader, a_tabbed_pane_and_its_tab_are_two_levels) {
    EXPECT_EQ(read_ok(nested_tabs(32)).widgets.size(), 1u);
    // 32 pairs fill all 64 levels. The 33rd pair goes over with its TABBEDPANE at level 65, so the
    // error names that element and not the TAB.
    EXPECT_EQ(read_error(nested_tabs(33)), "Containers nested deeper than 64 levels at <TABBEDPANE>");
}

} // namespace
} // namespace vosk_client
