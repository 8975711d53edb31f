// Panes and tabbed panes with their tab buttons in headless frames with scripted pointer input.

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::Sounds;
using test::sprite;
using test::v;

struct TabbedDialog : DialogFrames {
    TabbedDialog() {
        Image background;
        background.id = 900, background.width = 400.0f, background.height = 300.0f;
        TabbedPane pane;
        pane.id = 50;
        pane.x = 0.0f, pane.y = 0.0f, pane.offset_x = 77.0f, pane.offset_y = 77.0f; // offsets not applied
        pane.tabs = {tab(1, 0.0f, 101, 30), tab(2, 50.0f, 102, 31)};
        dialog.widgets = {Widget{background}, Widget{pane}};
        bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    }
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
        return Tab{id, {Widget{button}, Widget{image}}, 0};
    }
    [[nodiscard]] std::size_t count(std::uint64_t texture) const { return quads(engine::TextureId{texture}).size(); }
    [[nodiscard]] engine::Vec2 button_at(std::int32_t tab_id) const {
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
    EXPECT_EQ(f.quads(engine::TextureId{30})[0].rect.min, dialog_origin + v(0.0f, 40.0f)) << "pane offsets unused";
    f.click(f.button_at(2));
    f.frame();
    EXPECT_EQ(f.count(30), 1u);
    EXPECT_EQ(f.count(31), 0u);
}

TEST(TabbedPaneDraw, a_click_on_a_tab_button_makes_its_tab_current_and_a_disabled_one_plays_its_sound) {
    TabbedDialog f;
    std::int32_t current = 1;
    f.bindings.tab = {{50, &current}};
    f.frame();
    EXPECT_EQ(f.count(21), 1u) << "the current tab's button is down";
    EXPECT_EQ(f.count(20), 1u);
    f.click(f.button_at(2));
    EXPECT_EQ(current, 2);
    f.frame();
    EXPECT_EQ(f.count(30), 0u);
    EXPECT_EQ(f.count(31), 1u);
    EXPECT_TRUE(f.sounds.read().empty());

    f.bindings.enabled = {{101, false}};
    f.click(f.button_at(1));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(f.sounds.read(), std::vector<std::uint16_t>{44});
    f.move_to(f.button_at(1));
    EXPECT_EQ(f.count(22), 0u) << "a disabled tab button shows its normal sprite when hovered";
}

TEST(TabbedPaneDraw, an_unknown_current_id_shows_every_button_and_equal_ids_show_both_tabs) {
    TabbedDialog f;
    std::int32_t current = 9;
    f.bindings.tab = {{50, &current}};
    f.frame();
    EXPECT_EQ(f.count(30) + f.count(31), 0u);
    EXPECT_EQ(f.count(20), 2u);

    TabbedPane& pane = *f.dialog.widgets[1].as<TabbedPane>();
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
    EXPECT_EQ(quads[0].rect.min, dialog_origin + v(16.0f, 27.0f));
    EXPECT_EQ(quads[0].clip.max.x, dialog_origin.x + 61.0f) << "the pane's right edge";
    f.bindings.visible = {{60, false}};
    f.frame();
    EXPECT_TRUE(f.quads(engine::TextureId{10}).empty());
}

} // namespace
} // namespace vosk_client
