// Radio buttons and edit boxes in headless frames with scripted pointer and key input.

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::Sounds;
using test::sprite;
using test::v;

// The caption colour of a selected radio button; counting glyphs by colour is how the tests see
// which caption is highlighted.
constexpr engine::Color32 yellow{255, 255, 0, 255};
// Three radio buttons, ids 1 to 3, in group 5 with button 2 selected at first. Each button has its
// own three textures, numbered 10 + 10 * id plus the state, so button 2 paints 30 when normal, 31
// when hovered and 32 when down.
struct RadioDialog : DialogFrames {
    RadioDialog() {
        for (std::int32_t id = 1; id <= 3; ++id) {
            RadioButton b;
            // Steps of 70 with a width of 60 leave gaps of 10; button 3 covers x 140 to 200.
            b.id = id, b.radio_box_id = 5, b.x = 70.0f * float(id - 1), b.width = 60.0f, b.height = 20.0f;
            b.sprite_normal = sprite(10 + 10 * id, 30.0f, 16.0f);
            b.sprite_over = sprite(11 + 10 * id, 30.0f, 16.0f);
            b.sprite_down = sprite(12 + 10 * id, 30.0f, 16.0f);
            // Sounds 41, 42 and 43, so a played sound names the button it came from.
            b.disable_sid = static_cast<std::uint16_t>(40 + id);
            dialog.widgets.push_back(Widget{b});
        }
        // The bindings point at members of this object, so the fixture has to stay where it was
        // built.
        bindings.radio = {{5, &selected}};
        bindings.response = {{1, &responses[0]}, {2, &responses[1]}, {3, &responses[2]}};
        bindings.sound = engine::EventOut<UiSoundEvent>(&sounds.events);
    }
    // Half the width and half the height into the button: for id 3 that is 140 + 30 = 170 across
    // and 10 down.
    [[nodiscard]] engine::Vec2 centre(std::int32_t id) const {
        return dialog_origin + v(70.0f * float(id - 1) + 30.0f, 10.0f);
    }
    // The sprite painted for a button: 0 normal, 1 over, 2 down, -1 none.
    [[nodiscard]] int shown(std::int32_t id) const {
        // Stops at the first state found, so if a button painted two of its sprites the lower
        // state would be reported.
        for (int s = 0; s < 3; ++s) {
            if (!quads(engine::TextureId{static_cast<std::uint64_t>(10 + 10 * id + s)}).empty()) {
                return s;
            }
        }
        return -1;
    }
    std::int32_t selected = 2;
    // Slot id - 1 receives the response of button id.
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
    EXPECT_EQ(f.glyphs(yellow).size(), 3u) << "the caption of the selected button";
    f.click(f.centre(3));
    EXPECT_EQ(f.selected, 3);
    // The change is reported by the button that was clicked, not by button 2, which lost the
    // selection.
    EXPECT_TRUE(f.responses[2]->changed);
    EXPECT_FALSE(f.responses[1]->changed);
    f.frame();
    EXPECT_EQ(f.shown(2), 0);
    EXPECT_EQ(f.shown(3), 2);
    // The same three letters of "Two", drawn in the other colour now that the group's value is 3.
    EXPECT_EQ(f.glyphs(engine::Color32::white()).size(), 3u) << "no longer selected: white";
    EXPECT_TRUE(f.sounds.read().empty());
}

TEST(RadioButtonDraw, a_disabled_button_keeps_the_selection_and_plays_its_sound_unless_it_is_zero) {
    RadioDialog f;
    f.bindings.enabled = {{1, false}};
    f.click(f.centre(1));
    EXPECT_EQ(f.selected, 2);
    EXPECT_FALSE(f.responses[0]->changed);
    EXPECT_EQ(f.sounds.read(), std::vector<std::uint16_t>{41});
    // read() has emptied the list, so the check below sees only what the second click adds. Zero
    // stands for no sound.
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

    RadioButton& bare = *f.dialog.widgets[2].as<RadioButton>();
    // With no sprite left there is nothing to paint, yet the click below still selects the button:
    // its clickable area comes from the widget's rectangle, not from a sprite.
    bare.sprite_normal.reset(), bare.sprite_over.reset(), bare.sprite_down.reset();
    f.bindings.label = {{3, "Three"}};
    f.click(f.centre(3));
    EXPECT_EQ(f.shown(3), -1);
    EXPECT_EQ(f.selected, 3);
    // Draws once more so that the five letters of "Three" are painted with the new selection from
    // the start.
    f.frame();
    EXPECT_EQ(f.glyphs(yellow).size(), 5u);

    // Without a group binding the current value is 0: nothing is selected by clicking.
    f.bindings.radio.clear();
    f.move_to(f.centre(1));
    // Press and release go in separate frames, because the down sprite of an unselected button can
    // only be seen while the pointer is held.
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    EXPECT_EQ(f.shown(1), 2) << "down while pressed";
    f.frame({engine::GuiPointerButton{engine::MouseButton::Left, false}});
    // The click is still reported although there is no group value it could change.
    EXPECT_TRUE(f.responses[0]->clicked);
    f.frame();
    EXPECT_EQ(f.shown(1), 0) << "hovered, not selected, without an over sprite";
}

TEST(RadioButtonDraw, a_caption_too_wide_is_cut_with_an_ellipsis_and_shown_whole_in_a_tooltip) {
    for (const std::string_view caption : {std::string_view("Ab"), std::string_view("Much too long a caption")}) {
        SCOPED_TRACE(caption);
        // "Ab" fits into the button and the long caption does not, so one set of checks covers
        // both the plain and the shortened case.
        const bool cut = caption.size() > 2;
        RadioDialog f;
        f.bindings.label = {{1, caption}};
        f.move_to(f.centre(1));
        f.frame();
        f.frame(); // a tooltip shows once it has been sized
        EXPECT_EQ(f.drew_character(U'\u2026', engine::Color32::white()), cut);
        EXPECT_EQ(f.window_drew("__tooltip"), cut);
        const std::vector<test::Quad> glyphs = f.glyphs(engine::Color32::white());
        ASSERT_FALSE(glyphs.empty());
        // Starts beyond any position on the screen, so the first glyph replaces it.
        float left = 1e9f;
        for (const test::Quad& q : glyphs) {
            left = std::min(left, q.rect.min.x);
            // Button 1 covers x 0 to 60, and 60 - 4 = 56.
            EXPECT_LE(q.clip.max.x, dialog_origin.x + 56.0f) << "narrowed by 4 on the right";
        }
        // The tolerance allows for the small gap a font leaves beside a letter.
        EXPECT_NEAR(left, dialog_origin.x + 4.0f, 2.0f) << "from the narrowed left edge";
    }
}

// An edit box 7 of 120 × 20 at (10, 10).
struct EditDialog : DialogFrames {
    // A number other than 0 makes the box accept digits only. No text is bound here, so a test
    // either binds its own string or checks the unbound box.
    explicit EditDialog(std::int32_t number = 0) {
        Editbox box;
        box.id = 7, box.x = 10.0f, box.y = 10.0f, box.width = 120.0f, box.height = 20.0f, box.number = number;
        dialog.widgets = {Widget{box}};
        bindings.response = {{7, &response}};
    }
    // Glyphs of any colour (a disabled field fades its text), without the text cursor (a thin line).
    [[nodiscard]] std::vector<test::Quad> text_glyphs() const {
        std::vector<test::Quad> out = quads(engine::TextureId::font_atlas(), true);
        // The width limit removes the text cursor but could also remove a very narrow letter, so
        // texts that are counted should use wider ones. The top byte of the colour is its alpha;
        // quads with alpha 0 are invisible and do not count.
        std::erase_if(out, [](const test::Quad& q) { return q.rect.width() < 3.5f || (q.colour >> 24) == 0; });
        return out;
    }
    // A point inside the box, which covers 10 to 130 by 10 to 30.
    void focus() { click(dialog_origin + v(40.0f, 20.0f)); }
    // The text goes to whichever field has the focus, so focus() has to be called first.
    void type(const char* text) { frame({engine::GuiTextEvent{text}}); }
    void paste(const char* clip) {
        // ImGui's clipboard functions work on the current context, so this one must be made
        // current before the text is set.
        gui.activate();
        ImGui::SetClipboardText(clip);
        const engine::GuiModifiers ctrl{.ctrl = true, .command = true};
        // The keys go down in one frame and up in the next. V is released while the modifier is
        // still held, and the last event carries empty modifiers, so a later type() or a second
        // paste starts with no key left down.
        frame({engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, std::nullopt, true, false, ctrl},
               engine::GuiKeyEvent{engine::KeyCode::V, engine::GuiKey::V, true, false, ctrl}});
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
    // "abcd" gives four glyphs only because text_glyphs() leaves the cursor out.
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
    // A text event is refused as a whole: one letter in it also drops the 4, so the text stays
    // empty.
    f.type("4a");
    EXPECT_EQ(text, "");
    f.type("4");
    // The same holds for a paste: "12x" adds nothing, while "567" below is appended to the 4.
    f.paste("12x");
    EXPECT_EQ(text, "4");
    f.paste("567");
    EXPECT_EQ(text, "4567");
}

TEST(EditboxDraw, an_unbound_box_shows_its_placeholder_and_forgets_typing) {
    EditDialog f;
    f.frame();
    // The placeholder contains the box's id. Only the number of glyphs is compared, ten here; had
    // the typed letters been kept, the last count would differ.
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
    f.type("x");
    EXPECT_EQ(text, "name");
    EXPECT_FALSE(f.response->has_focus);
    // Keyboard input is not claimed, so key presses remain available to the rest of the program.
    EXPECT_FALSE(f.gui.wants_keyboard_input());
    EXPECT_EQ(f.text_glyphs().size(), 4u) << "its text is still shown";
}

TEST(EditboxDraw, a_limited_box_holds_at_most_its_bytes_in_whole_characters) {
    // after_draw is the bound text once the box has merely been drawn, after_typing the text once
    // the typed characters were offered too.
    struct Case {
        std::string text;
        std::size_t limit;
        const char* typed;
        std::string after_draw;
        std::string after_typing;
    };
    // The limit counts bytes but cuts between characters. In the third case two characters of
    // three bytes each meet a limit of 4: the second would end at byte 6, so one is kept, and the
    // free byte then takes the x. In the fourth, 3 + 3 exceeds 4 and the typed character is
    // refused. A limit of 0 means none.
    const std::vector<Case> cases{
        {"abcdef", 4, "x", "abcd", "abcd"},
        {"ab", 4, "xyz", "ab", "abxy"},
        {"\xea\xb0\x80\xeb\x82\x98", 4, "x", "\xea\xb0\x80", "\xea\xb0\x80x"},
        {"abc", 4, "\xea\xb0\x80", "abc", "abc"},
        {"abcd", 4, "x", "abcd", "abcd"},
        {"", 1, "xy", "", "x"},
        {"ab", 0, "xyz", "ab", "abxyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
        EditDialog f;
        std::string text = c.text;
        f.bindings.text = {{7, &text}};
        f.bindings.edit = {{7, EditRequest{false, false, c.limit}}};
        // Drawing alone, without focus, already shortens a bound text that is too long.
        f.frame();
        EXPECT_EQ(text, c.after_draw);
        f.focus();
        // The click leaves the cursor where the pointer was; End moves it behind the last
        // character so that typing appends.
        f.frame({engine::GuiKeyEvent{engine::KeyCode::End, engine::GuiKey::End, true, false, {}}});
        f.type(c.typed);
        f.frame();
        EXPECT_EQ(text, c.after_typing);
    }
}

// A gauge 9 of 100 × 10 at (10, 10): background texture 10, filling texture 11.
} // namespace
} // namespace vosk_client
