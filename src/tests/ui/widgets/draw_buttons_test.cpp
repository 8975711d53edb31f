// Buttons, check boxes and skill nodes in headless frames with scripted pointer input.

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::Sounds;
using test::sprite;
using test::v;

// A 80 × 30 button at (10, 20) + (5, 5) with 40 × 20 sprites: normal 10, over 11, down 12, disable 13.
Button sample_button() {
    Button b;
    b.id = 7;
    b.x = 10.0f, b.y = 20.0f, b.offset_x = 5.0f, b.offset_y = 5.0f, b.width = 80.0f, b.height = 30.0f;
    b.sprite_normal = sprite(10, 40.0f, 20.0f);
    b.sprite_over = sprite(11, 40.0f, 20.0f);
    b.sprite_down = sprite(12, 40.0f, 20.0f);
    b.sprite_disable = sprite(13, 40.0f, 20.0f);
    // The expected texture lists in these tests leave out 14, so a button that painted its blink
    // sprite would fail them.
    b.sprite_blink = sprite(14, 40.0f, 20.0f);
    b.click_sid = 31;
    return b;
}

// Which of the textures 10 … 14 were painted in the last frame.
std::vector<std::uint64_t> painted(const DialogFrames& f) {
    std::vector<std::uint64_t> out;
    // The IDs come out in ascending order, whatever the drawing order, and a texture painted twice
    // is listed once. A result of exactly {11} therefore also shows that the normal sprite was not
    // painted underneath the over sprite.
    for (std::uint64_t t = 10; t <= 14; ++t) {
        if (!f.quads(engine::TextureId{t}).empty()) {
            out.push_back(t);
        }
    }
    return out;
}

TEST(ButtonDraw, chooses_the_sprite_by_state_and_paints_it_at_its_own_size) {
    DialogFrames f;
    f.dialog.widgets = {Widget{sample_button()}};
    std::optional<engine::Response> response;
    // The binding holds the address of the local optional, keyed by the button's ID 7, so the
    // optional must stay alive for as long as frames are drawn.
    f.bindings.response = {{7, &response}};
    Sounds sounds;
    f.bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    // With the area at (100, 50) this is (115, 75) to (195, 105): the button's position plus its
    // offset, and its full width and height rather than the size of its sprite.
    const engine::Rect rect = engine::Rect::from_min_size(dialog_origin + v(15.0f, 25.0f), v(80.0f, 30.0f));

    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
    const std::vector<test::Quad> quads = f.quads(engine::TextureId{10});
    // The assertion ends the test on a wrong count, before quads[0] is read from what may be an
    // empty vector.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, engine::Rect::from_min_size(rect.min, v(40.0f, 20.0f))) << "the sprite's own size";
    EXPECT_EQ(quads[0].uv, (engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}));
    EXPECT_EQ(quads[0].colour, 0xFFFFFFFFu);

    // The bottom-right corner lies outside the sprite but inside the clickable rectangle.
    const engine::Vec2 corner = rect.max - v(2.0f, 2.0f);
    // The corner is (193, 103), while the 40 × 20 sprite ends at (155, 95). Reacting here shows
    // that the hit test uses the button's own rectangle.
    f.move_to(corner);
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{11});
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{12});
    // Reading moves the cursor on, so the later check after the release sees just the events sent
    // since this point.
    EXPECT_TRUE(sounds.read().empty()) << "hovering and pressing play nothing";
    // The click is reported on the release, in the same frame as its sound, not on the press.
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, false}});
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->clicked);
    EXPECT_EQ(response->rect, rect);
    EXPECT_EQ(sounds.read(), std::vector<std::uint16_t>{31});

    // Disabled: the disable sprite, or the normal one without it; no click, no sound.
    f.bindings.enabled = {{7, false}};
    // The pointer is moved, pressed and released over the disabled button. The slot is written
    // again in these frames, so clicked drops from true to false while hovered still reports the
    // pointer.
    f.click(corner);
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{13});
    EXPECT_FALSE(response->clicked);
    EXPECT_TRUE(response->hovered);
    EXPECT_TRUE(sounds.read().empty());
    // This changes the dialog's own copy of the button between frames. It is still disabled and
    // the pointer still rests on the corner, so the expected 10 also shows that a disabled button
    // does not fall back to the over sprite.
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
    // The point (120, 80) lies inside both the button and its sprite, so a wrongly kept over state
    // could not be missed because of the position.
    f.move_to(dialog_origin + v(20.0f, 30.0f));
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
    // No response slot is bound in this test, so the click also runs through a button that has
    // nowhere to store its response.
    f.click(dialog_origin + v(20.0f, 30.0f));
    EXPECT_TRUE(sounds.read().empty());
}

TEST(ButtonDraw, a_hidden_widget_allocates_nothing_and_stores_no_response) {
    DialogFrames f;
    Button b = sample_button();
    // With its offset of 5 and its width of 80 the button spans 305 to 385 from the dialog's left
    // edge, so any space it takes shows in the used extent of the area.
    b.x = 300.0f; // beyond everything else
    f.dialog.widgets = {Widget{b}};
    std::optional<engine::Response> response;
    f.bindings.response = {{7, &response}};
    f.bindings.visible = {{7, false}};
    engine::Vec2 used{0.0f};
    // The extent is sampled from inside the dialog's content function. The 385 expected after a
    // single visible frame needs that function to run once the widgets have taken their space.
    f.content = [&](engine::GuiContext& gui, DataBindings&) { used = engine::area_used_max(gui); };
    // The click lands where the button would be, at 305 to 385 by 25 to 55, so an invisible but
    // still clickable button would store a response.
    f.click(dialog_origin + v(310.0f, 30.0f));
    EXPECT_FALSE(response);
    EXPECT_TRUE(painted(f).empty());
    EXPECT_LT(used.x, dialog_origin.x + 300.0f);
    // Without an entry in the visibility binding a widget counts as visible.
    f.bindings.visible.clear();
    f.frame();
    EXPECT_TRUE(response);
    // 300 for x, 5 for the offset and 80 for the width make 385.
    EXPECT_EQ(used.x, dialog_origin.x + 385.0f);
}

TEST(ButtonDraw, a_button_over_a_background_image_and_a_pane_takes_the_pointer) {
    DialogFrames f;
    Image background;
    background.id = 1, background.width = 400.0f, background.height = 300.0f;
    Pane pane;
    pane.id = 2, pane.width = 200.0f, pane.height = 100.0f;
    // The copy takes over the background's fields; the ID and the size are then replaced so that
    // the two images stay distinct.
    Image inner = background;
    inner.id = 3, inner.width = 150.0f, inner.height = 80.0f;
    pane.widgets = {Widget{inner}};
    // The button comes last in the list, after the two widgets it overlaps. The click at (60, 40)
    // falls within its 15 to 95 by 25 to 55, and must reach it although the images and the pane
    // cover the same point.
    f.dialog.widgets = {Widget{background}, Widget{pane}, Widget{sample_button()}};
    std::optional<engine::Response> response;
    f.bindings.response = {{7, &response}};
    f.click(dialog_origin + v(60.0f, 40.0f));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->clicked);
}

TEST(ButtonDraw, a_label_too_wide_ends_in_an_ellipsis_and_shows_the_whole_text_while_hovered) {
    DialogFrames f;
    f.dialog.widgets = {Widget{sample_button()}};
    // Shrinking by 2 on each side gives (117, 77) to (193, 103), the space the label has to stay
    // in.
    const engine::Rect inset =
        engine::Rect::from_min_size(dialog_origin + v(15.0f, 25.0f), v(80.0f, 30.0f)).shrink(2.0f);
    for (const std::string_view label : {std::string_view("OK"), std::string_view("A label far too long for it")}) {
        SCOPED_TRACE(label);
        // "OK" has two characters and fits; the long label does not. The flag then decides whether
        // an ellipsis and a tooltip are expected.
        const bool cut = label.size() > 2;
        f.bindings.label = {{7, label}};
        f.move_to(inset.center());
        f.frame(); // a tooltip shows from its second frame
        // glyphs() looks at the dialog's own window alone, so text drawn in the tooltip cannot
        // upset the bounds checked below.
        const std::vector<test::Quad> black = f.glyphs(engine::Color32::black());
        ASSERT_FALSE(black.empty());
        for (const test::Quad& q : black) {
            EXPECT_TRUE(q.clip.min.x >= inset.min.x && q.clip.max.x <= inset.max.x) << "clipped to the inset";
            // The glyph quads may reach one point beyond the inset on either side, whereas the
            // clip rectangle above has to stay within it exactly.
            EXPECT_GE(q.rect.min.x, inset.min.x - 1.0f);
            EXPECT_LE(q.rect.max.x, inset.max.x + 1.0f);
        }
        // The ellipsis is looked for as one glyph of the font, found by its place in the atlas, so
        // three separate full stops would not count.
        EXPECT_EQ(f.drew_character(U'\u2026', engine::Color32::black()), cut);
        EXPECT_EQ(f.window_drew("__tooltip"), cut);
        if (!cut) {
            // The starting values are inverted so that the first glyph replaces both. The middle
            // of the outermost glyph edges is then compared with the centre of the inset, 155.
            float left = 1e9f, right = -1e9f;
            for (const test::Quad& q : black) {
                left = std::min(left, q.rect.min.x), right = std::max(right, q.rect.max.x);
            }
            EXPECT_NEAR((left + right) * 0.5f, inset.center().x, 2.0f) << "centred";
        }
    }
    // This point is in screen coordinates, without dialog_origin, and so lies outside the area
    // altogether.
    f.move_to(v(5.0f, 5.0f));
    EXPECT_FALSE(f.window_drew("__tooltip")) << "only while hovered";
}

// A tabbed pane (ID 50) over a 400 × 300 background: tab 1 holds tab button 101 at (0, 0) and image
// 201 (texture 30); tab 2 holds tab button 102 at (50, 0) and image 202 (texture 31). Tab-button
// sprites: normal 20, over 22, down 21.
TEST(CheckboxDraw, a_click_toggles_the_bound_value_and_an_unbound_box_forgets_it) {
    DialogFrames f;
    Checkbox box;
    box.id = 3, box.width = 20.0f, box.height = 20.0f;
    box.sprite_checked = sprite(10, 20.0f, 20.0f);
    box.sprite_unchecked = sprite(11, 20.0f, 20.0f);
    f.dialog.widgets = {Widget{box}};
    std::optional<engine::Response> response;
    f.bindings.response = {{3, &response}};
    // No value is bound yet, so the toggled state has nowhere to live beyond this frame: the box
    // paints checked once and is unchecked again in the next frame.
    f.click(dialog_origin + v(10.0f, 10.0f));
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10}) << "checked for the frame of the click";
    EXPECT_TRUE(response->changed);
    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{11});

    // From here the state is kept in the caller's bool, which the click flips through the pointer
    // and later frames read back.
    bool checked = false;
    f.bindings.checkbox = {{3, &checked}};
    f.click(dialog_origin + v(10.0f, 10.0f));
    EXPECT_TRUE(checked);
    f.frame();
    EXPECT_EQ(painted(f), std::vector<std::uint64_t>{10});
    // The response is written anew in a frame without a click, so changed does not linger from the
    // toggle.
    EXPECT_FALSE(response->changed);

    // The value is still true from the click before, so a toggle by the disabled box would show as
    // false.
    f.bindings.enabled = {{3, false}};
    f.click(dialog_origin + v(10.0f, 10.0f));
    EXPECT_TRUE(checked) << "a disabled box does not toggle";
}

TEST(SkillDraw, an_icon_that_is_shown_is_painted_whole_under_index_plus_level) {
    DialogFrames f;
    Skill skill;
    skill.index = 40, skill.level = 2, skill.offset_x = 30.0f, skill.offset_y = 40.0f;
    f.dialog.widgets = {Widget{skill}};
    std::optional<engine::Response> response;
    // The binding key is index plus level, 40 + 2 = 42, as a skill is given no ID of its own here.
    f.bindings.response = {{42, &response}};
    f.frame();
    EXPECT_FALSE(response) << "no icon: no space, no response";

    // An icon now exists but is not marked as shown, which has to behave like having no icon at
    // all.
    f.dialog.widgets[0].as<Skill>()->icon = SkillIcon{{}, engine::TextureId{10}, false, v(32.0f, 32.0f)};
    f.frame();
    EXPECT_FALSE(response) << "an icon not shown";
    f.dialog.widgets[0].as<Skill>()->icon->shown = true;
    f.frame();
    ASSERT_TRUE(response);
    const std::vector<test::Quad> quads = f.quads(engine::TextureId{10});
    ASSERT_EQ(quads.size(), 1u);
    // The 32 × 32 size comes from the icon, and the offset alone places it.
    EXPECT_EQ(quads[0].rect, engine::Rect::from_min_size(dialog_origin + v(30.0f, 40.0f), v(32.0f, 32.0f)));
    EXPECT_EQ(quads[0].uv, engine::UvRect{});
    // Visibility uses the same key of 42 as the response.
    f.bindings.visible = {{42, false}};
    f.frame();
    EXPECT_TRUE(f.quads(engine::TextureId{10}).empty());
}

} // namespace
} // namespace vosk_client
