// Radio buttons, edit boxes, gauges and scroll bars, in headless frames with scripted pointer,
// wheel and key input.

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

constexpr engine::Color32 yellow{255, 255, 0, 255};

struct Sounds {
    engine::Events<UiSoundEvent> events;
    std::uint64_t cursor = 0;
    // Gives the sound IDs written since the previous call, because the cursor moves past
    // everything it has read. Tests use an empty result to show that the action just made was
    // silent.
    std::vector<std::uint16_t> read() {
        std::vector<std::uint16_t> out;
        for (const UiSoundEvent& e : engine::EventIn<UiSoundEvent>(&events, &cursor).read()) {
            out.push_back(e.id);
        }
        return out;
    }
};

// Radio buttons 1, 2, 3 of group 5, each 60 × 20 at x = 0, 70, 140; sprites normal 10 + id × 10,
// over 11 + id × 10, down 12 + id × 10, 30 × 16 each; DISABLESID 40 + id.
struct RadioDialog : DialogFrames {
    // The textures come out as 20 to 22 for button 1, 30 to 32 for button 2 and 40 to 42 for
    // button 3, so a texture ID identifies both the button and its state.
    RadioDialog() {
        for (std::int32_t id = 1; id <= 3; ++id) {
            RadioButton b;
            b.id = id, b.radio_box_id = 5, b.x = 70.0f * float(id - 1), b.width = 60.0f, b.height = 20.0f;
            b.sprite_normal = sprite(10 + 10 * id, 30.0f, 16.0f);
            b.sprite_over = sprite(11 + 10 * id, 30.0f, 16.0f);
            b.sprite_down = sprite(12 + 10 * id, 30.0f, 16.0f);
            b.disable_sid = static_cast<std::uint16_t>(40 + id);
            dialog.widgets.push_back(Widget{b});
        }
        // The selection is bound under the group ID 5 and holds the ID of the selected button,
        // while responses are bound under each button's own ID. All three buttons therefore share
        // one integer.
        bindings.radio = {{5, &selected}};
        bindings.response = {{1, &responses[0]}, {2, &responses[1]}, {3, &responses[2]}};
        bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    }
    [[nodiscard]] engine::Vec2 centre(std::int32_t id) const {
        return dialog_origin + v(70.0f * float(id - 1) + 30.0f, 10.0f);
    }
    // The sprite painted for a button: 0 normal, 1 over, 2 down, -1 none.
    [[nodiscard]] int shown(std::int32_t id) const {
        // Tries the three textures of the button in the order normal, over, down and returns the
        // first one found in the last frame.
        for (int s = 0; s < 3; ++s) {
            if (!quads(engine::TextureId{static_cast<std::uint64_t>(10 + 10 * id + s)}).empty()) {
                return s;
            }
        }
        return -1;
    }
    std::int32_t selected = 2;
    std::array<std::optional<engine::Response>, 3> responses;
    Sounds sounds;
};

TEST(RadioButtonDraw, the_selected_button_is_down_with_a_yellow_caption_and_a_click_selects_another) {
    RadioDialog f;
    f.bindings.label = {{2, "Two"}};
    f.frame();
    EXPECT_EQ(f.shown(1), 0);
    EXPECT_EQ(f.shown(2), 2);
    EXPECT_EQ(f.shown(3), 0);
    // Only button 2 has a label, and "Two" gives three glyphs. Counting the yellow ones therefore
    // checks colour and caption together.
    EXPECT_EQ(f.glyphs(yellow).size(), 3u) << "the caption of the selected button";
    f.click(f.centre(3));
    EXPECT_EQ(f.selected, 3);
    // Only the clicked button reports a change. The one that loses the selection doesn't, although
    // its sprite goes back to normal in the next frame.
    EXPECT_TRUE(f.responses[2]->changed);
    EXPECT_FALSE(f.responses[1]->changed);
    f.frame();
    EXPECT_EQ(f.shown(2), 0);
    EXPECT_EQ(f.shown(3), 2);
    EXPECT_EQ(f.glyphs(engine::Color32::white()).size(), 3u) << "no longer selected: white";
    EXPECT_TRUE(f.sounds.read().empty());
}

TEST(RadioButtonDraw, a_disabled_button_keeps_the_selection_and_plays_its_sound_unless_it_is_zero) {
    RadioDialog f;
    // Button 1 is disabled while button 2 holds the selection, so a click that got through would
    // change the value from 2 to 1.
    f.bindings.enabled = {{1, false}};
    f.click(f.centre(1));
    EXPECT_EQ(f.selected, 2);
    EXPECT_FALSE(f.responses[0]->changed);
    EXPECT_EQ(f.sounds.read(), std::vector<std::uint16_t>{41});
    // A sound ID of 0 means no sound, so the same refused click is now silent.
    f.dialog.widgets[0].as<RadioButton>()->disable_sid = 0;
    f.click(f.centre(1));
    EXPECT_TRUE(f.sounds.read().empty());
}

TEST(RadioButtonDraw, missing_sprites_fall_back_to_the_normal_one_or_to_nothing_and_clicks_still_work) {
    RadioDialog f;
    f.dialog.widgets[0].as<RadioButton>()->sprite_over.reset();
    f.move_to(f.centre(1));
    EXPECT_EQ(f.shown(1), 0) << "hovered without an over sprite";
    f.move_to(f.centre(3));
    EXPECT_EQ(f.shown(3), 1) << "hovered";

    // Without sprites there is nothing to paint, but the widget's rectangle still takes the click
    // and the caption is still drawn. "Three" accounts for the five yellow glyphs once button 3 is
    // selected.
    RadioButton& bare = *f.dialog.widgets[2].as<RadioButton>();
    bare.sprite_normal.reset(), bare.sprite_over.reset(), bare.sprite_down.reset();
    f.bindings.label = {{3, "Three"}};
    f.click(f.centre(3));
    EXPECT_EQ(f.shown(3), -1);
    EXPECT_EQ(f.selected, 3);
    f.frame();
    EXPECT_EQ(f.glyphs(yellow).size(), 5u);

    // Without a group binding the current value is 0: nothing is selected by clicking.
    f.bindings.radio.clear();
    // Both halves of the click are run as separate frames, since with no group binding the down
    // sprite shows only while the button is held. After the release the click is reported, but
    // there is no value to keep it.
    f.move_to(f.centre(1));
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    EXPECT_EQ(f.shown(1), 2) << "down while pressed";
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, false}});
    EXPECT_TRUE(f.responses[0]->clicked);
    f.frame();
    EXPECT_EQ(f.shown(1), 0) << "hovered, not selected, without an over sprite";
}

TEST(RadioButtonDraw, a_caption_too_wide_is_cut_with_an_ellipsis_and_shown_whole_in_a_tooltip) {
    for (const std::string_view caption : {std::string_view("Ab"), std::string_view("Much too long a caption")}) {
        SCOPED_TRACE(caption);
        const bool cut = caption.size() > 2;
        // A fresh dialog for each caption, so that no tooltip or hover state is carried over from
        // the previous one.
        RadioDialog f;
        f.bindings.label = {{1, caption}};
        f.move_to(f.centre(1));
        f.frame();
        f.frame(); // a tooltip shows once it has been sized
        EXPECT_EQ(f.drew_character(U'\u2026', engine::Color32::white()), cut);
        EXPECT_EQ(f.window_drew("__tooltip"), cut);
        const std::vector<test::Quad> glyphs = f.glyphs(engine::Color32::white());
        ASSERT_FALSE(glyphs.empty());
        float left = 1e9f;
        for (const test::Quad& q : glyphs) {
            left = std::min(left, q.rect.min.x);
            // The button spans x from 0 to 60, and taking 4 off each side leaves 4 to 56 for the
            // caption.
            EXPECT_LE(q.clip.max.x, dialog_origin.x + 56.0f) << "narrowed by 4 on the right";
        }
        // Holds for the short caption too, so radio captions start at the left edge instead of
        // being centred.
        EXPECT_NEAR(left, dialog_origin.x + 4.0f, 2.0f) << "from the narrowed left edge";
    }
}

// An edit box 7 of 120 × 20 at (10, 10).
struct EditDialog : DialogFrames {
    // A number other than zero turns the box into one that takes digits only; the default of 0
    // accepts any text.
    explicit EditDialog(std::int32_t number = 0) {
        Editbox box;
        box.id = 7, box.x = 10.0f, box.y = 10.0f, box.width = 120.0f, box.height = 20.0f, box.number = number;
        dialog.widgets = {Widget{box}};
        bindings.response = {{7, &response}};
    }
    // Glyphs of any colour (a disabled field fades its text), without the text cursor (a thin line).
    [[nodiscard]] std::vector<test::Quad> text_glyphs() const {
        std::vector<test::Quad> out = quads(engine::TextureId::font_atlas(), true);
        // The top byte of the packed colour is its alpha, so fully transparent quads go as well. A
        // letter narrower than 3.5 points would be dropped with the cursor, so texts whose glyphs
        // are counted need wider letters.
        std::erase_if(out, [](const test::Quad& q) { return q.rect.width() < 3.5f || (q.colour >> 24) == 0; });
        return out;
    }
    // The box covers (10, 10) to (130, 30), so this point lies inside it and to the right of the
    // short texts used here. ImGui then puts the cursor at the end, and typing appends.
    void focus() { click(dialog_origin + v(40.0f, 20.0f)); }
    void type(const char* text) { frame({engine::GuiTextEvent{text}}); }
    void paste(const char* clip) {
        // ImGui's clipboard call works on the current context, so this dialog's context has to be
        // activated first.
        gui.activate();
        ImGui::SetClipboardText(clip);
        const engine::GuiModifiers ctrl{.ctrl = true, .command = true};
        frame({engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, std::nullopt, true, false, ctrl},
               engine::GuiKeyEvent{engine::KeyCode::V, engine::GuiKey::V, true, false, ctrl}});
        // Both keys are released in a frame of their own. Otherwise V would still count as held at
        // the next paste, and the control modifier would remain active for the text typed later.
        frame({engine::GuiKeyEvent{engine::KeyCode::V, engine::GuiKey::V, false, false, ctrl},
               engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, std::nullopt, false, false, engine::GuiModifiers{}}});
    }
    std::optional<engine::Response> response;
};

TEST(EditboxDraw, typing_edits_the_bound_text_inside_the_widget_rectangle) {
    EditDialog f;
    std::string text = "ab";
    f.bindings.text = {{7, &text}};
    f.focus();
    EXPECT_TRUE(f.response->has_focus);
    f.type("cd");
    EXPECT_EQ(text, "abcd");
    EXPECT_TRUE(f.response->changed);
    const std::vector<test::Quad> glyphs = f.text_glyphs();
    // Two letters were there and two were typed. The count comes from the frame that took the
    // typing, so the edit is visible at once.
    EXPECT_EQ(glyphs.size(), 4u);
    const engine::Rect rect = engine::Rect::from_min_size(dialog_origin + v(10.0f, 10.0f), v(120.0f, 20.0f));
    for (const test::Quad& q : glyphs) {
        EXPECT_TRUE(rect.contains(q.rect.center()));
    }
}

TEST(EditboxDraw, a_number_box_ignores_typed_letters_but_takes_pasted_digits) {
    EditDialog f(1);
    std::string text;
    f.bindings.text = {{7, &text}};
    f.focus();
    // Both characters arrive in one text event and the whole event is refused, so not even the 4
    // gets in. The 4 is taken when it comes alone.
    f.type("4a");
    EXPECT_EQ(text, "");
    f.type("4");
    // A paste is also taken or refused as a whole: "12x" leaves the text at "4", and "567" is then
    // appended to give "4567".
    f.paste("12x");
    EXPECT_EQ(text, "4");
    f.paste("567");
    EXPECT_EQ(text, "4567");
}

TEST(EditboxDraw, an_unbound_box_shows_its_placeholder_and_forgets_typing) {
    EditDialog f;
    f.frame();
    // The placeholder contains the widget's ID and has ten glyphs. After "xyz" has been typed it
    // is back at ten in the next frame, because there is no string to keep the edit.
    EXPECT_EQ(f.text_glyphs().size(), std::string_view("<7unbound>").size());
    f.focus();
    f.type("xyz");
    f.frame();
    EXPECT_EQ(f.text_glyphs().size(), std::string_view("<7unbound>").size());
}

TEST(EditboxDraw, a_disabled_box_keeps_its_text_and_takes_no_focus) {
    EditDialog f;
    std::string text = "name";
    f.bindings.text = {{7, &text}};
    f.bindings.enabled = {{7, false}};
    f.focus();
    // The click before this gave the box no focus, so the typed letter has no field to go to and
    // the bound string stays as it was.
    f.type("x");
    EXPECT_EQ(text, "name");
    EXPECT_FALSE(f.response->has_focus);
    EXPECT_FALSE(f.gui.wants_keyboard_input());
    EXPECT_EQ(f.text_glyphs().size(), 4u) << "its text is still shown";
}

// A gauge 9 of 100 × 10 at (10, 10): background texture 10, filling texture 11.
struct GaugeDialog : DialogFrames {
    GaugeDialog() {
        Gauge g;
        g.id = 9, g.x = 10.0f, g.y = 10.0f, g.width = 100.0f, g.height = 10.0f;
        // The sprites are 4 × 4 on a 100 × 10 gauge, so the sizes checked later can only come from
        // stretching them, unlike buttons, which paint at the sprite's own size.
        g.sprite_background = sprite(10, 4.0f, 4.0f);
        g.sprite_foreground = sprite(11, 4.0f, 4.0f);
        dialog.widgets = {Widget{g}};
    }
    // An empty result means that no filling was drawn at all, which the tests keep apart from a
    // very narrow one.
    [[nodiscard]] std::optional<float> fill_width() const {
        const auto q = quads(engine::TextureId{11});
        return q.empty() ? std::nullopt : std::optional(q[0].rect.width());
    }
};

TEST(GaugeDraw, the_filling_is_squeezed_to_value_times_width_and_not_clamped) {
    struct Case {
        std::optional<float> value;
        std::optional<float> width;
    };
    // Without a binding the gauge shows half, 0.5 × 100 = 50. A filling of 0.5 points, from 0.005,
    // is left out while 0.51 points is drawn, and 1.5 runs past the background to 150. Negative
    // values and NaN draw no filling.
    const std::vector<Case> cases{
        {std::nullopt, 50.0f}, {0.0f, std::nullopt},  {0.005f, std::nullopt},        {0.0051f, 0.51f},
        {1.5f, 150.0f},        {-1.0f, std::nullopt}, {std::nanf(""), std::nullopt},
    };
    for (const Case& c : cases) {
        GaugeDialog f;
        if (c.value) {
            f.bindings.gauge = {{9, GaugeBinding{*c.value, ""}}};
        }
        f.frame();
        // The trace prints -99 for the case without a binding, which no case uses as a value.
        SCOPED_TRACE(c.value.value_or(-99.0f));
        const auto background = f.quads(engine::TextureId{10});
        ASSERT_EQ(background.size(), 1u);
        EXPECT_EQ(background[0].rect, engine::Rect::from_min_size(dialog_origin + v(10.0f, 10.0f), v(100.0f, 10.0f)));
        EXPECT_EQ(background[0].uv, (engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}));
        EXPECT_EQ(f.fill_width().has_value(), c.width.has_value());
        // The check above doesn't stop the test when it fails, so both optionals are tested again
        // before they are read.
        if (c.width && f.fill_width()) {
            EXPECT_NEAR(*f.fill_width(), *c.width, 1e-4f);
            EXPECT_EQ(f.quads(engine::TextureId{11})[0].uv, (engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}))
                << "the whole sprite, squeezed";
        }
        EXPECT_TRUE(f.quads(engine::TextureId::font_atlas()).empty()) << "no text, no shadow";
    }
}

TEST(GaugeDraw, the_text_has_a_black_shadow_one_point_to_the_lower_right) {
    GaugeDialog f;
    f.bindings.gauge = {{9, GaugeBinding{0.5f, "50"}}};
    f.frame();
    const auto black = f.glyphs(engine::Color32::black());
    const auto white = f.glyphs(engine::Color32::white());
    ASSERT_EQ(black.size(), 2u);
    ASSERT_EQ(white.size(), 2u);
    // Both layers draw the same text, so glyphs with the same index belong together and differ by
    // the shadow's offset alone.
    EXPECT_EQ(black[0].rect.min, white[0].rect.min + v(1.0f, 1.0f));
    const engine::Rect rect = engine::Rect::from_min_size(dialog_origin + v(10.0f, 10.0f), v(100.0f, 10.0f));
    EXPECT_NEAR((white[0].rect.min.x + white[1].rect.max.x) * 0.5f, rect.center().x, 2.0f) << "centred";
}

// A scroll bar 4 of 16 × 120 at (200, 0) for list 8, with a scroll box 20 high (thumb texture 10,
// 16 × 20).
struct ScrollDialog : DialogFrames {
    // The box height sets the travel, which is the bar's 120 less the box: 100 by default, 0 for a
    // box of 120 and -80 for one of 200.
    explicit ScrollDialog(float box_height = 20.0f) {
        Scrollbar bar;
        bar.id = 4, bar.x = 200.0f, bar.width = 16.0f, bar.height = 120.0f, bar.list_box_id = 8;
        Scrollbox box;
        box.height = box_height;
        box.sprite = sprite(10, 16.0f, 20.0f);
        bar.scroll_box = box;
        dialog.widgets = {Widget{bar}};
        bindings.response = {{4, &response}};
    }
    // The binding goes under the list's ID 8, which the bar names in list_box_id, while the
    // response goes under the bar's own ID 4. When the rows don't all fit, the value runs from
    // start to end - extent.
    void bind(std::int32_t start, std::int32_t end, std::int32_t extent) {
        bindings.scroll = {{8, ScrollBinding{&value, start, end, extent}}};
    }
    // The bar starts at y = 0 in the dialog, so this is also the thumb's distance from the top of
    // the bar.
    [[nodiscard]] std::optional<float> thumb_top() const {
        const auto q = quads(engine::TextureId{10});
        return q.empty() ? std::nullopt : std::optional(q[0].rect.min.y - dialog_origin.y);
    }
    // The button stays held after this returns, so pointer moves that follow are drags until
    // release() is called.
    void press_at(float y) {
        move_to(dialog_origin + v(208.0f, y));
        frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    }
    void release() { frame({engine::GuiPointerButton{engine::MouseButton::Left, false}}); }
    std::int32_t value = 3;
    std::optional<engine::Response> response;
};

TEST(ScrollbarDraw, without_a_scroll_binding_nothing_is_drawn_and_the_response_slot_is_left_alone) {
    ScrollDialog f;
    // The slot is filled beforehand to tell "left alone" from "overwritten": a bar that stored its
    // own response would clear the changed flag.
    f.response = engine::Response{};
    f.response->changed = true; // what the window put there
    f.click(dialog_origin + v(208.0f, 60.0f));
    EXPECT_FALSE(f.thumb_top());
    ASSERT_TRUE(f.response);
    EXPECT_TRUE(f.response->changed);
}

TEST(ScrollbarDraw, the_thumb_shows_the_value_and_a_press_or_drag_sets_it_along_the_travel) {
    ScrollDialog f;
    f.bind(0, 23, 10);
    f.frame();
    ASSERT_TRUE(f.thumb_top());
    // The range has 23 - 10 = 13 steps over 100 points of travel, so the value 3 puts the thumb's
    // top at about 23.08.
    EXPECT_NEAR(*f.thumb_top(), 3.0f * 100.0f / 13.0f, 1e-4f);
    EXPECT_EQ(f.quads(engine::TextureId{10})[0].rect.width(), 16.0f) << "the sprite's own size";

    // The thumb's middle follows the pointer, so its top would be at 2 - 10 = -8 and is held at 0.
    f.press_at(2.0f); // above the travel: clamped to its top
    EXPECT_EQ(f.value, 0);
    // The thumb's top is now 60 - 10 = 50, and 50 / 100 × 13 = 6.5 is cut to 6.
    f.frame({engine::GuiPointerMoved{dialog_origin + v(208.0f, 10.0f + 50.0f)}});
    EXPECT_EQ(f.value, 6) << "50 of 100 points of 13 steps, truncated";
    // This point is also to the right of the bar, so a drag once begun goes on when the pointer
    // leaves it.
    f.frame({engine::GuiPointerMoved{dialog_origin + v(300.0f, 500.0f)}});
    EXPECT_EQ(f.value, 13) << "below the travel: its bottom";
    EXPECT_TRUE(f.response->dragged);
    f.release();
    // If the drag were still active, this position would give 6 again, as it did above.
    f.frame({engine::GuiPointerMoved{dialog_origin + v(208.0f, 60.0f)}});
    EXPECT_EQ(f.value, 13) << "no change once released";
}

TEST(ScrollbarDraw, the_wheel_moves_one_row_per_frame_within_the_range) {
    ScrollDialog f;
    f.bind(0, 23, 10);
    f.move_to(dialog_origin + v(208.0f, 60.0f));
    // A positive wheel amount lowers the value. Only its sign counts, so 3 notches move from 3 to
    // 2 and not to 0.
    f.wheel(3.0f);
    EXPECT_EQ(f.value, 2) << "several notches: one row";
    f.wheel(-5.0f);
    EXPECT_EQ(f.value, 3);
    f.value = 13;
    f.wheel(-1.0f);
    EXPECT_EQ(f.value, 13) << "at end − extent";
    f.value = 0;
    f.wheel(1.0f);
    EXPECT_EQ(f.value, 0) << "at the start";
    f.move_to(dialog_origin + v(100.0f, 60.0f));
    f.value = 5;
    f.wheel(1.0f);
    EXPECT_EQ(f.value, 5) << "not over the bar";
}

TEST(ScrollbarDraw, when_all_rows_fit_there_is_no_thumb_and_no_drag_and_the_wheel_only_lowers) {
    ScrollDialog f;
    // Eight rows in a view of ten put end - extent at -2, below the start. Nothing can be scrolled
    // down to, but a value left above the start can still be brought back by the wheel one row at
    // a time, here from 2 to 1.
    f.bind(0, 8, 10);
    f.value = 2;
    f.press_at(100.0f);
    EXPECT_FALSE(f.thumb_top());
    EXPECT_EQ(f.value, 2);
    f.release();
    f.wheel(-1.0f);
    EXPECT_EQ(f.value, 2);
    f.wheel(1.0f);
    EXPECT_EQ(f.value, 1);
}

TEST(ScrollbarDraw, a_bar_as_tall_as_its_box_presses_to_the_start_and_a_shorter_one_ignores_the_drag) {
    ScrollDialog same(120.0f);
    // The box fills the bar, so there is no travel to place the pointer on. The press moves the
    // value from its initial 3 to the start, 2.
    same.bind(2, 30, 10);
    same.press_at(100.0f);
    EXPECT_EQ(same.value, 2);

    ScrollDialog shorter(200.0f); // the travel's bottom lies above its top
    // With the range inverted, neither the press nor the drag changes the initial value 3, and the
    // thumb is drawn at the top of the bar instead of above it.
    shorter.bind(0, 30, 10);
    shorter.press_at(100.0f);
    shorter.frame({engine::GuiPointerMoved{dialog_origin + v(208.0f, 10.0f)}});
    EXPECT_EQ(shorter.value, 3);
    ASSERT_TRUE(shorter.thumb_top());
    EXPECT_EQ(*shorter.thumb_top(), 0.0f);
}

} // namespace
} // namespace vosk_client
