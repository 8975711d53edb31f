// Panes and tabbed panes with their tab buttons in headless frames with scripted pointer input.

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::Sounds;
using test::sprite;
using test::v;

// A dialog with a background and tabbed pane 50, whose two tabs each hold one tab button and one
// image. Textures tell the parts apart in the counts: 30 and 31 are the images of tabs 1 and 2,
// while 20, 21 and 22 are the normal, down and over sprites shared by both buttons, so a count of
// 20 covers the two buttons together.
struct TabbedDialog : DialogFrames {
    TabbedDialog() {
        Image background;
        background.id = 900, background.width = 400.0f, background.height = 300.0f;
        TabbedPane pane;
        pane.id = 50;
        pane.x = 0.0f, pane.y = 0.0f, pane.offset_x = 77.0f, pane.offset_y = 77.0f; // offsets not applied
        // The buttons cover x 0 to 40 and 50 to 90, which leaves a gap, so a click from
        // button_at() can hit only one of them.
        pane.tabs = {tab(1, 0.0f, 101, 30), tab(2, 50.0f, 102, 31)};
        dialog.widgets = {Widget{background}, Widget{pane}};
        // The event sink is built from the address of this object's own member, so a copied or
        // moved fixture would go on reporting to the old one.
        bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    }
    // Builds a tab by hand, including the tab and pane ids in its button that load_widget() would
    // otherwise fill in, because these tests never load the tree. The image starts at y 40, below
    // the button's 20, so the two do not overlap.
    static Tab tab(std::int32_t id, float x, std::int32_t button_id, std::uint64_t texture) {
        TabButton button;
        button.id = button_id, button.x = x, button.width = 40.0f, button.height = 20.0f;
        button.sprite_normal = sprite(20, 40.0f, 20.0f);
        button.sprite_down = sprite(21, 40.0f, 20.0f);
        button.sprite_over = sprite(22, 40.0f, 20.0f);
        button.disable_sid = 44;
        button.tab_id = id;
        button.tabbed_pane_id = 50;
        Image image;
        image.id = 200 + id, image.y = 40.0f, image.width = 30.0f, image.height = 30.0f;
        image.sprite = sprite(texture, 30.0f, 30.0f);
        // The last value is the position of the tab button among the tab's widgets, here the
        // first.
        return Tab{id, {Widget{button}, Widget{image}}, 0};
    }
    [[nodiscard]] std::size_t count(std::uint64_t texture) const { return quads(engine::TextureId{texture}).size(); }
    [[nodiscard]] engine::Vec2 button_at(std::int32_t tab_id) const {
        // Ten units into the button on both axes: tab 2's button starts at x 50, hence 60.
        return dialog_origin + v(tab_id == 1 ? 10.0f : 60.0f, 10.0f);
    }
    Sounds sounds;
};

TEST(TabbedPaneDraw, without_a_tab_binding_the_first_tab_shows_and_stays) {
    TabbedDialog f;
    f.frame();
    EXPECT_EQ(f.count(30), 1u);
    EXPECT_EQ(f.count(31), 0u);
    EXPECT_EQ(f.count(20), 2u) << "both tab buttons, neither down";
    // Only the image's own y of 40 counts; with the offsets added the corner would be at (77,
    // 117).
    EXPECT_EQ(f.quads(engine::TextureId{30})[0].rect.min, dialog_origin + v(0.0f, 40.0f)) << "pane offsets unused";
    // No current id is bound to pane 50, so the click has nowhere to store tab 2 and the next
    // frame shows tab 1 again.
    f.click(f.button_at(2));
    f.frame();
    EXPECT_EQ(f.count(30), 1u);
    EXPECT_EQ(f.count(31), 0u);
}

TEST(TabbedPaneDraw, a_click_on_a_tab_button_makes_its_tab_current_and_a_disabled_one_plays_its_sound) {
    TabbedDialog f;
    std::int32_t current = 1;
    // Maps the pane's id to the caller's variable; a click writes the new tab id through this
    // pointer, so the variable must outlive the frames.
    f.bindings.tab = {{50, &current}};
    f.frame();
    EXPECT_EQ(f.count(21), 1u) << "the current tab's button is down";
    EXPECT_EQ(f.count(20), 1u);
    f.click(f.button_at(2));
    EXPECT_EQ(current, 2);
    // One more frame, which starts with the new id, so the counts below describe tab 2 from its
    // first widget on.
    f.frame();
    EXPECT_EQ(f.count(30), 0u);
    EXPECT_EQ(f.count(31), 1u);
    EXPECT_TRUE(f.sounds.read().empty());

    // Button 101 belongs to tab 1, which is not current now, so a click that got through would
    // show as a change of the id from 2 to 1.
    f.bindings.enabled = {{101, false}};
    f.click(f.button_at(1));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(f.sounds.read(), std::vector<std::uint16_t>{44});
    f.move_to(f.button_at(1));
    EXPECT_EQ(f.count(22), 0u) << "a disabled tab button shows its normal sprite when hovered";
}

TEST(TabbedPaneDraw, an_unknown_current_id_shows_every_button_and_equal_ids_show_both_tabs) {
    TabbedDialog f;
    // Neither tab has id 9. The images vanish but the buttons stay, since tab buttons are drawn
    // whichever tab is current and only the rest of a tab depends on it.
    std::int32_t current = 9;
    f.bindings.tab = {{50, &current}};
    f.frame();
    EXPECT_EQ(f.count(30) + f.count(31), 0u);
    EXPECT_EQ(f.count(20), 2u);

    TabbedPane& pane = *f.dialog.widgets[1].as<TabbedPane>();
    // Only the tab's id changes; button 102 still carries tab_id 2. What a tab shows follows the
    // tab's id, whereas a button's down state follows the id stored in the button.
    pane.tabs[1].id = 1;
    current = 1;
    f.frame();
    EXPECT_EQ(f.count(30), 1u);
    EXPECT_EQ(f.count(31), 1u);
    EXPECT_EQ(f.count(21), 1u) << "only tab button 101 names tab 1";

    pane.tabs.clear();
    f.frame();
    EXPECT_EQ(f.count(20) + f.count(21) + f.count(30), 0u) << "a pane without tabs draws nothing";
}

TEST(PaneDraw, children_are_placed_from_the_panes_corner_and_clipped_to_it) {
    DialogFrames f;
    Pane pane;
    pane.id = 60, pane.x = 10.0f, pane.y = 20.0f, pane.offset_x = 1.0f, pane.offset_y = 2.0f;
    pane.width = 50.0f, pane.height = 40.0f;
    Image child;
    child.id = 61, child.x = 5.0f, child.y = 5.0f, child.width = 60.0f, child.height = 10.0f;
    child.sprite = sprite(10, 60.0f, 10.0f);
    pane.widgets = {Widget{child}};
    f.dialog.widgets = {Widget{pane}};
    f.frame();
    const std::vector<test::Quad> quads = f.quads(engine::TextureId{10});
    ASSERT_EQ(quads.size(), 1u);
    // Position, offset and the child's own place add up: 10 + 1 + 5 = 16 across and 20 + 2 + 5 =
    // 27 down.
    EXPECT_EQ(quads[0].rect.min, dialog_origin + v(16.0f, 27.0f));
    // The child would reach from 16 to 76, but the pane ends at 10 + 1 + 50 = 61, so the clip cuts
    // off the last 15.
    EXPECT_EQ(quads[0].clip.max.x, dialog_origin.x + 61.0f) << "the pane's right edge";
    // Only the pane's id is hidden, and the child goes with it.
    f.bindings.visible = {{60, false}};
    f.frame();
    EXPECT_TRUE(f.quads(engine::TextureId{10}).empty());
}

// Any sum with a NaN is NaN again, so one bad coordinate could spread through the layout to
// whatever is placed afterwards. Each case puts one such area between ordinary widgets and checks
// that the button behind it is still drawn and clicked in its place.
TEST(PaneDraw, an_area_at_a_position_or_size_that_is_not_a_number_shows_nothing_and_moves_no_later_widget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Pane pane;
    pane.id = 60, pane.width = 50.0f, pane.height = 40.0f;
    Image child;
    child.id = 61, child.width = 10.0f, child.height = 10.0f, child.sprite = sprite(11, 10.0f, 10.0f);
    pane.widgets = {Widget{child}};
    Listbox listbox;
    listbox.id = 62, listbox.width = 50.0f, listbox.height = 40.0f, listbox.extent = 2, listbox.char_height = 12;
    Table table;
    table.id = 63, table.width = 50.0f, table.height = 40.0f, table.extent = 2, table.column_count = 2;
    table.cell_width = 10.0f, table.cell_height = 10.0f;
    Editbox editbox;
    editbox.id = 64, editbox.width = 50.0f, editbox.height = 20.0f;
    TabbedPane tabbed;
    tabbed.id = 65, tabbed.tabs = {Tab{1, {Widget{child}}, std::nullopt}};
    struct Case {
        const char* name;
        Widget widget;
    };
    // Takes the record by value, so a case changes its own copy and the next case starts from the
    // unchanged one.
    const auto with = [](auto record, auto change) {
        change(record);
        return Widget{record};
    };
    const std::vector<Case> cases{
        {"pane at x nan", with(pane, [&](Pane& w) { w.x = nan; })},
        {"pane of width nan", with(pane, [&](Pane& w) { w.width = nan; })},
        {"pane of height nan", with(pane, [&](Pane& w) { w.offset_y = nan; })},
        {"list box at y nan", with(listbox, [&](Listbox& w) { w.y = nan; })},
        {"table of height nan", with(table, [&](Table& w) { w.height = nan; })},
        {"edit box at x nan", with(editbox, [&](Editbox& w) { w.x = nan; })},
        {"tabbed pane at y nan", with(tabbed, [&](TabbedPane& w) { w.y = nan; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogFrames f;
        Image background;
        background.id = 1, background.width = 400.0f, background.height = 300.0f;
        background.sprite = sprite(10, 400.0f, 300.0f);
        Gauge labelled; // text painted just before the area
        labelled.id = 3, labelled.width = 60.0f, labelled.height = 20.0f;
        f.bindings.gauge = {{3, GaugeBinding{0.5f, "Before"}}};
        Button after;
        after.id = 2, after.x = 300.0f, after.y = 200.0f, after.width = 40.0f, after.height = 20.0f;
        after.sprite_normal = sprite(12, 40.0f, 20.0f);
        // The order matters: the button must come after the area under test to show whether its
        // position was disturbed.
        f.dialog.widgets = {Widget{background}, Widget{labelled}, c.widget, Widget{after}};
        std::string text = "name";
        std::int32_t row = 0;
        // The bindings are the same for all cases; ids 62, 63 and 64 matter only where the case's
        // widget has that id.
        f.bindings.text = {{64, &text}};
        f.bindings.list = {{62, ListBinding{&row, [](std::int32_t i) { return std::optional(std::to_string(i)); }}}};
        f.bindings.table = {{63, TableBinding{nullptr, [](engine::GuiContext&, std::int32_t, std::int32_t,
                                                          std::int32_t) { return engine::Response{}; }}}};
        std::optional<engine::Response> clicked;
        f.bindings.response = {{2, &clicked}};
        // The middle of the last button, which covers 300 to 340 by 200 to 220.
        f.click(dialog_origin + v(320.0f, 210.0f));
        // Texture 11 belongs to the child of the pane and the tabbed pane. A quad may still be
        // issued for it, as long as its clip rectangle has no area; in the other cases the loop
        // finds nothing to check.
        for (const test::Quad& q : f.quads(engine::TextureId{11})) {
            EXPECT_EQ(q.clip.width() * q.clip.height(), 0.0f) << "nothing shown in the area";
        }
        const std::vector<test::Quad> button = f.quads(engine::TextureId{12});
        ASSERT_EQ(button.size(), 1u);
        EXPECT_EQ(button[0].rect.min, dialog_origin + v(300.0f, 200.0f));
        EXPECT_TRUE(engine::clicked(clicked)) << "the widget after it still takes its click";
    }
}

} // namespace
} // namespace vosk_client
