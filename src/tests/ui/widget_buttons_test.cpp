// Buttons, tab buttons and tabbed panes, check boxes, images, skill nodes and Dialog::draw, in
// headless frames with scripted pointer input.

#include <gtest/gtest.h>

#include "src/tests/ui/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::sprite;

constexpr engine::Vec2 v(float x, float y) {
    return engine::Vec2{x, y};
}

// A 80 × 30 button at (10, 20) + (5, 5) with 40 × 20 sprites: normal 10, over 11, down 12, disable 13.
Button sample_button() {
    // The sprites are smaller than the widget on purpose, so a test can tell painting at the
    // sprite's own size from stretching it over the button. No test here expects the blink sprite
    // 14, and painted() would list it if it were drawn.
    Button b;
    b.id = 7;
    b.x = 10.0f, b.y = 20.0f, b.offset_x = 5.0f, b.offset_y = 5.0f, b.width = 80.0f, b.height = 30.0f;
    b.sprite_normal = sprite(10, 40.0f, 20.0f);
    b.sprite_over = sprite(11, 40.0f, 20.0f);
    b.sprite_down = sprite(12, 40.0f, 20.0f);
    b.sprite_disable = sprite(13, 40.0f, 20.0f);
    b.sprite_blink = sprite(14, 40.0f, 20.0f);
    b.click_sid = 31;
    return b;
}

// Which of the textures 10 … 14 were painted in the last frame.
std::vector<std::uint64_t> painted(const DialogFrames& f) {
    // The result is in ascending texture order, not in drawing order, and a texture painted
    // several times is listed once.
    std::vector<std::uint64_t> out;
    for (std::uint64_t t = 10; t <= 14; ++t) {
        if (!f.quads(engine::TextureId{t}).empty()) {
            out.push_back(t);
        }
    }
    return out;
}

// Collects the sound events the widgets write through bindings.sound. The cursor survives between
// calls, so read() returns only the IDs added since the previous read, and an empty result means
// silence since then.
struct Sounds {
    engine::Events<UiSoundEvent> events;
    std::uint64_t cursor = 0;
    std::vector<std::uint16_t> read() {
        std::vector<std::uint16_t> out;
        for (const UiSoundEvent& e : engine::EventIn<UiSoundEvent>(&events, &cursor).read()) {
            out.push_back(e.id);
        }
        return out;
    }
};

TEST(DialogDraw, sets_the_dialog_look_draws_in_document_order_and_returns_the_contents_value) {
    DialogFrames f;
    Image back;
    back.id = 1, back.width = 50.0f, back.height = 50.0f, back.sprite = sprite(10, 50.0f, 50.0f);
    Image front = back;
    front.id = 2, front.sprite = sprite(11, 50.0f, 50.0f);
    f.dialog.widgets = {Widget{back}, Widget{front}};
    // The frame is built by hand instead of with f.frame(), because the style has to be sampled
    // inside the area both before and after the draw.
    f.gui.begin_frame(engine::GuiFrameInput{v(800.0f, 600.0f), 1.0f / 60.0f, {}});
    engine::AreaOptions area;
    area.id = "dialog";
    area.fixed_pos = dialog_origin;
    area.fixed_size = v(400.0f, 300.0f);
    engine::begin_area(f.gui, area);
    const ImVec4 text_before = ImGui::GetStyle().Colors[ImGuiCol_Text];
    // Runs while the dialog's look is in force, and its result becomes the result of draw(). Each
    // spacing is summed over both axes so that one comparison with 0 covers the pair.
    const auto seen = f.dialog.draw(f.gui, f.bindings, [](engine::GuiContext&, DataBindings&) {
        const ImGuiStyle& style = ImGui::GetStyle();
        return std::tuple{ImGui::GetColorU32(ImGuiCol_Text), style.ItemSpacing.x + style.ItemSpacing.y,
                          style.WindowPadding.x + style.WindowPadding.y};
    });
    const ImVec4 text_after = ImGui::GetStyle().Colors[ImGuiCol_Text];
    engine::end_area(f.gui);
    f.gui.end_frame();
    EXPECT_EQ(std::get<0>(seen), IM_COL32(255, 255, 255, 255));
    EXPECT_EQ(std::get<1>(seen), 0.0f);
    EXPECT_EQ(std::get<2>(seen), 0.0f);
    EXPECT_EQ(text_before.x, text_after.x) << "the look ends with the draw";
    EXPECT_EQ(text_before.w, text_after.w);
    // Both at the same place: the later one is drawn after the earlier one.
    const ImDrawList* list = nullptr;
    // The area's draw list is recognised by its owner name, which contains the area ID "dialog".
    // Other lists of the frame, if there are some, are passed over.
    for (int l = 0; l < f.gui.draw_data()->CmdListsCount; ++l) {
        const char* owner = f.gui.draw_data()->CmdLists[l]->_OwnerName;
        if (owner != nullptr && std::string_view(owner).find("dialog") != std::string_view::npos) {
            list = f.gui.draw_data()->CmdLists[l];
        }
    }
    ASSERT_NE(list, nullptr);
    std::vector<std::uint64_t> order;
    // ImGui starts a new command when the texture changes, so the command textures give the
    // painting order. Commands without elements paint nothing and are left out.
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.ElemCount > 0) {
            order.push_back(engine::from_imgui_texture(cmd.TextureId).value);
        }
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{10, 11}));
}

TEST(ButtonDraw, chooses_the_sprite_by_state_and_paints_it_at_its_own_size) {
    DialogFrames f;
    f.dialog.widgets = {Widget{sample_button()}};
    std::optional<engine::Response> response;
    f.bindings.response = {{7, &response}};
    Sounds sounds;
    f.bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    // The button's place is its position plus its offset: (10 + 5, 20 + 5) = (15, 25) from the
    // dialog's origin, with the widget's size and not the sprite's.
    const engine::Rect rect = engine::Rect::from_min_size(dialog_origin + v(15.0f, 25.0f), v(80.0f, 30.0f));

    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
    const std::vector<test::Quad> quads = f.quads(engine::TextureId{10});
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, engine::Rect::from_min_size(rect.min, v(40.0f, 20.0f))) << "the sprite's own size";
    EXPECT_EQ(quads[0].uv, (engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}));
    EXPECT_EQ(quads[0].colour, 0xFFFFFFFFu);

    // The bottom-right corner lies outside the sprite but inside the clickable rectangle.
    const engine::Vec2 corner = rect.max - v(2.0f, 2.0f);
    // Relative to the dialog this point is (93, 53), while the sprite ends at (55, 45). A hover
    // here therefore shows that the widget's rectangle is tested, not the painted one.
    f.move_to(corner);
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{11});
    // Press and release go into separate frames, since the down sprite is visible only while the
    // button is held and the click is reported on release.
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{12});
    EXPECT_TRUE(sounds.read().empty()) << "hovering and pressing play nothing";
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, false}});
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->clicked);
    EXPECT_EQ(response->rect, rect);
    EXPECT_EQ(sounds.read(), std::vector<std::uint16_t>{31});

    // Disabled: the disable sprite, or the normal one without it; no click, no sound.
    f.bindings.enabled = {{7, false}};
    // A disabled button still reports hovering, so the pointer is tracked although the click is
    // refused. The sounds were read just above, so an ID found after this would come from this
    // click.
    f.click(corner);
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{13});
    EXPECT_FALSE(response->clicked);
    EXPECT_TRUE(response->hovered);
    EXPECT_TRUE(sounds.read().empty());
    // The pointer still rests on the button, so the normal sprite 10 here also shows that a
    // disabled button doesn't fall back to its over sprite 11.
    f.dialog.widgets[0].as<Button>()->sprite_disable.reset();
    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
}

TEST(ButtonDraw, without_an_over_sprite_hovering_shows_the_normal_one_and_a_zero_sound_plays_nothing) {
    DialogFrames f;
    Button b = sample_button();
    b.sprite_over.reset();
    b.click_sid = 0;
    f.dialog.widgets = {Widget{b}};
    Sounds sounds;
    f.bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    // The point (20, 30) lies inside both the button and its sprite, so the missing over sprite is
    // the only reason for the normal one to be painted.
    f.move_to(dialog_origin + v(20.0f, 30.0f));
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
    f.click(dialog_origin + v(20.0f, 30.0f));
    EXPECT_TRUE(sounds.read().empty());
}

TEST(ButtonDraw, a_hidden_widget_allocates_nothing_and_stores_no_response) {
    DialogFrames f;
    Button b = sample_button();
    b.x = 300.0f; // beyond everything else
    f.dialog.widgets = {Widget{b}};
    std::optional<engine::Response> response;
    f.bindings.response = {{7, &response}};
    f.bindings.visible = {{7, false}};
    engine::Vec2 used{0.0f};
    // The contents callback runs after the widgets have been laid out, so the extent it reads
    // includes the space they took. That is how the test sees whether the hidden button allocated
    // something.
    f.content = [&](engine::GuiContext& gui, DataBindings&) { used = engine::area_used_max(gui); };
    // The button would cover x from 305 to 385 and y from 25 to 55, so this click would hit it if
    // it were visible. The empty response slot is thus not due to a missed click.
    f.click(dialog_origin + v(310.0f, 30.0f));
    EXPECT_FALSE(response);
    EXPECT_TRUE(painted(f).empty());
    EXPECT_LT(used.x, dialog_origin.x + 300.0f);
    f.bindings.visible.clear();
    f.frame();
    EXPECT_TRUE(response);
    // Once visible the button reaches 300 + 5 + 80 = 385, which becomes the used width of the
    // area.
    EXPECT_EQ(used.x, dialog_origin.x + 385.0f);
}

TEST(ButtonDraw, a_button_over_a_background_image_and_a_pane_takes_the_pointer) {
    DialogFrames f;
    Image background;
    background.id = 1, background.width = 400.0f, background.height = 300.0f;
    Pane pane;
    pane.id = 2, pane.width = 200.0f, pane.height = 100.0f;
    Image inner = background;
    inner.id = 3, inner.width = 150.0f, inner.height = 80.0f;
    pane.widgets = {Widget{inner}};
    f.dialog.widgets = {Widget{background}, Widget{pane}, Widget{sample_button()}};
    std::optional<engine::Response> response;
    f.bindings.response = {{7, &response}};
    // The point (60, 40) lies in the background, the pane, the pane's inner image and the button
    // at once. The button comes last in the document, and the click has to reach it although the
    // others were placed there first.
    f.click(dialog_origin + v(60.0f, 40.0f));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->clicked);
}

TEST(ButtonDraw, a_label_too_wide_ends_in_an_ellipsis_and_shows_the_whole_text_while_hovered) {
    DialogFrames f;
    f.dialog.widgets = {Widget{sample_button()}};
    const engine::Rect inset =
        engine::Rect::from_min_size(dialog_origin + v(15.0f, 25.0f), v(80.0f, 30.0f)).shrink(2.0f);
    // One label fits the 76 × 26 inset and the other doesn't. The flag below separates the two
    // cases by length, and the ellipsis and the tooltip are both expected exactly when the label
    // is cut.
    for (const std::string_view label : {std::string_view("OK"), std::string_view("A label far too long for it")}) {
        SCOPED_TRACE(label);
        const bool cut = label.size() > 2;
        f.bindings.label = {{7, label}};
        f.move_to(inset.center());
        f.frame(); // a tooltip shows from its second frame
        const std::vector<test::Quad> black = f.glyphs(engine::Color32::black());
        ASSERT_FALSE(black.empty());
        for (const test::Quad& q : black) {
            EXPECT_TRUE(q.clip.min.x >= inset.min.x && q.clip.max.x <= inset.max.x) << "clipped to the inset";
            EXPECT_GE(q.rect.min.x, inset.min.x - 1.0f);
            EXPECT_LE(q.rect.max.x, inset.max.x + 1.0f);
        }
        EXPECT_EQ(f.drew_character(U'\u2026', engine::Color32::black()), cut);
        EXPECT_EQ(f.window_drew("__tooltip"), cut);
        if (!cut) {
            // The start values lie beyond the screen on either side, so the first glyph replaces
            // both. The label's middle is then the mean of its outermost glyph edges.
            float left = 1e9f, right = -1e9f;
            for (const test::Quad& q : black) {
                left = std::min(left, q.rect.min.x), right = std::max(right, q.rect.max.x);
            }
            EXPECT_NEAR((left + right) * 0.5f, inset.center().x, 2.0f) << "centred";
        }
    }
    // The long label is still bound here, so the tooltip can only vanish because the pointer has
    // left the button. The position is in screen coordinates, without the dialog's origin.
    f.move_to(v(5.0f, 5.0f));
    EXPECT_FALSE(f.window_drew("__tooltip")) << "only while hovered";
}

// A tabbed pane (ID 50) over a 400 × 300 background: tab 1 holds tab button 101 at (0, 0) and image
// 201 (texture 30); tab 2 holds tab button 102 at (50, 0) and image 202 (texture 31). Tab-button
// sprites: normal 20, over 22, down 21.
struct TabbedDialog : DialogFrames {
    // The background comes first in the list and the pane second, which is why a test below
    // reaches the pane through widgets[1]. With the offsets of 77 applied, tab 1's image would
    // land at (77, 117) instead of (0, 40).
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
    // A tab button is tied to its tab by two IDs: tabbed_pane_id picks the binding to write and
    // tab_id is the value written. The images sit at y = 40, below the 20-high buttons, so the two
    // never overlap.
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
    // Tab 1's button spans x from 0 to 40 and tab 2's from 50 to 90, so x = 10 and x = 60 each hit
    // just one of them.
    [[nodiscard]] engine::Vec2 button_at(std::int32_t tab_id) const {
        return dialog_origin + v(tab_id == 1 ? 10.0f : 60.0f, 10.0f);
    }
    // bindings.sound refers to this member's events, so a TabbedDialog has to stay where it was
    // built while frames are run.
    Sounds sounds;
};

TEST(TabbedPaneDraw, without_a_tab_binding_the_first_tab_shows_and_stays) {
    TabbedDialog f;
    f.frame();
    EXPECT_EQ(f.count(30), 1u);
    EXPECT_EQ(f.count(31), 0u);
    // The button of a tab that isn't current is drawn all the same, otherwise there would be
    // nothing to click to reach it. Only the tab's other contents are held back.
    EXPECT_EQ(f.count(20), 2u) << "both tab buttons, neither down";
    EXPECT_EQ(f.quads(engine::TextureId{30})[0].rect.min, dialog_origin + v(0.0f, 40.0f)) << "pane offsets unused";
    // There is no bound integer for the click to store the new tab in, so the following frame
    // starts again from the first tab.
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
    // The click writes 2 into the bound integer, and the frame after it is the one checked for the
    // new contents.
    f.click(f.button_at(2));
    EXPECT_EQ(current, 2);
    f.frame();
    EXPECT_EQ(f.count(30), 0u);
    EXPECT_EQ(f.count(31), 1u);
    EXPECT_TRUE(f.sounds.read().empty());

    // Bindings are keyed by the button's ID 101, not by the tab's. The refused click leaves the
    // current tab at 2 and plays the disable sound 44, while the enabled click before it was
    // silent.
    f.bindings.enabled = {{101, false}};
    f.click(f.button_at(1));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(f.sounds.read(), std::vector<std::uint16_t>{44});
    f.move_to(f.button_at(1));
    EXPECT_EQ(f.count(22), 0u) << "a disabled tab button shows its normal sprite when hovered";
}

TEST(TabbedPaneDraw, an_unknown_current_id_shows_every_button_and_equal_ids_show_both_tabs) {
    TabbedDialog f;
    // No tab has the ID 9, so neither image is drawn, and since no button names it either, both
    // keep their normal sprite.
    std::int32_t current = 9;
    f.bindings.tab = {{50, &current}};
    f.frame();
    EXPECT_EQ(f.count(30) + f.count(31), 0u);
    EXPECT_EQ(f.count(20), 2u);

    TabbedPane& pane = *f.dialog.widgets[1].as<TabbedPane>();
    // Only the tab's own ID changes, and button 102 inside it still names tab 2. With 1 as the
    // current value both tabs match and show their images, but a button goes down by its tab_id,
    // so just 101 does.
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
    // Position, offset and child position add up: 10 + 1 + 5 = 16 across and 20 + 2 + 5 = 27 down.
    // The child would reach x = 76, but the pane ends at 10 + 1 + 50 = 61 and clips it there.
    EXPECT_EQ(quads[0].rect.min, dialog_origin + v(16.0f, 27.0f));
    EXPECT_EQ(quads[0].clip.max.x, dialog_origin.x + 61.0f) << "the pane's right edge";
    // Only the pane's ID is hidden. The child 61 has no entry of its own and disappears along with
    // its parent.
    f.bindings.visible = {{60, false}};
    f.frame();
    EXPECT_TRUE(f.quads(engine::TextureId{10}).empty());
}

TEST(CheckboxDraw, a_click_toggles_the_bound_value_and_an_unbound_box_forgets_it) {
    DialogFrames f;
    Checkbox box;
    box.id = 3, box.width = 20.0f, box.height = 20.0f;
    box.sprite_checked = sprite(10, 20.0f, 20.0f);
    box.sprite_unchecked = sprite(11, 20.0f, 20.0f);
    f.dialog.widgets = {Widget{box}};
    std::optional<engine::Response> response;
    f.bindings.response = {{3, &response}};
    // With no bool bound the toggle lives for this one frame, so the box looks checked now and is
    // back to unchecked in the next frame.
    f.click(dialog_origin + v(10.0f, 10.0f));
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10}) << "checked for the frame of the click";
    EXPECT_TRUE(response->changed);
    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{11});

    // A bound bool outlives the frame, so the checked sprite stays. The response's changed flag
    // belongs to the frame of the click and is false again in the one after.
    bool checked = false;
    f.bindings.checkbox = {{3, &checked}};
    f.click(dialog_origin + v(10.0f, 10.0f));
    EXPECT_TRUE(checked);
    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
    EXPECT_FALSE(response->changed);

    f.bindings.enabled = {{3, false}};
    f.click(dialog_origin + v(10.0f, 10.0f));
    EXPECT_TRUE(checked) << "a disabled box does not toggle";
}

TEST(SkillDraw, an_icon_that_is_shown_is_painted_whole_under_index_plus_level) {
    DialogFrames f;
    Skill skill;
    // The widget answers to index + level, here 40 + 2 = 42, so both the response and the visible
    // binding use 42. With no position set, the offset alone places it at (30, 40).
    skill.index = 40, skill.level = 2, skill.offset_x = 30.0f, skill.offset_y = 40.0f;
    f.dialog.widgets = {Widget{skill}};
    std::optional<engine::Response> response;
    f.bindings.response = {{42, &response}};
    f.frame();
    EXPECT_FALSE(response) << "no icon: no space, no response";

    // An icon may be present but flagged as not shown, and it is then treated like a missing one:
    // no space is taken and the response slot stays empty.
    f.dialog.widgets[0].as<Skill>()->icon = SkillIcon{{}, engine::TextureId{10}, false, v(32.0f, 32.0f)};
    f.frame();
    EXPECT_FALSE(response) << "an icon not shown";
    f.dialog.widgets[0].as<Skill>()->icon->shown = true;
    f.frame();
    ASSERT_TRUE(response);
    const std::vector<test::Quad> quads = f.quads(engine::TextureId{10});
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, engine::Rect::from_min_size(dialog_origin + v(30.0f, 40.0f), v(32.0f, 32.0f)));
    // A default UvRect stands for the whole texture, unlike the sprites of the other widgets,
    // which use part of theirs.
    EXPECT_EQ(quads[0].uv, engine::UvRect{});
    f.bindings.visible = {{42, false}};
    f.frame();
    EXPECT_TRUE(f.quads(engine::TextureId{10}).empty());
}

} // namespace
} // namespace vosk_client
