// Gauges and scroll bars in headless frames with scripted pointer and wheel input.

#include <cstdint>

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::sprite;
using test::v;

// Serves as a fresh gauge for a test: 100 × 10 points at (10, 10), with texture 10 behind and
// texture 11 as the filling. Both sprites are 4 × 4, so a painted size that follows the gauge can
// be told from the sprite's own.
struct GaugeDialog : DialogFrames {
    GaugeDialog() {
        Gauge g;
        g.id = 9, g.x = 10.0f, g.y = 10.0f, g.width = 100.0f, g.height = 10.0f;
        g.sprite_background = sprite(10, 4.0f, 4.0f);
        g.sprite_foreground = sprite(11, 4.0f, 4.0f);
        dialog.widgets = {Widget{g}};
    }
    // An empty optional means that no filling was painted at all, which the tests keep apart from
    // a filling of some width.
    [[nodiscard]] std::optional<float> fill_width() const {
        const auto q = quads(engine::TextureId{11});
        return q.empty() ? std::nullopt : std::optional(q[0].rect.width());
    }
};

TEST(GaugeDraw, the_filling_is_squeezed_to_value_times_width_and_not_clamped) {
    // A missing value stands for a gauge without a binding, and a missing width for a filling that
    // is not painted.
    struct Case {
        std::optional<float> value;
        std::optional<float> width;
    };
    // The width is value × 100: 0.0051 gives 0.51 and 1.5 gives 150, past the right end of the
    // gauge. At 0.005 and below, and for NaN, nothing is painted. Without a binding the gauge
    // shows half, 50.
    const std::vector<Case> cases{
        {std::nullopt, 50.0f}, {0.0f, std::nullopt},  {0.005f, std::nullopt},        {0.0051f, 0.51f},
        {1.5f, 150.0f},        {-1.0f, std::nullopt}, {std::nanf(""), std::nullopt},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps one case's binding out of the next, which matters for
        // the unbound one.
        GaugeDialog f;
        if (c.value) {
            f.bindings.gauge = {{9, GaugeBinding{*c.value, ""}}};
        }
        f.frame();
        // In the failure trace −99 stands for the case without a binding.
        SCOPED_TRACE(c.value.value_or(-99.0f));
        const auto background = f.quads(engine::TextureId{10});
        ASSERT_EQ(background.size(), 1u);
        EXPECT_EQ(background[0].rect, engine::Rect::from_min_size(dialog_origin + v(10.0f, 10.0f), v(100.0f, 10.0f)));
        EXPECT_EQ(background[0].uv, (engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}));
        // Presence is compared first; the width is read below just when both sides have one, so a
        // mismatch fails here instead of reading an empty optional.
        EXPECT_EQ(f.fill_width().has_value(), c.width.has_value());
        if (c.width && f.fill_width()) {
            EXPECT_NEAR(*f.fill_width(), *c.width, 1e-4f);
            EXPECT_EQ(f.quads(engine::TextureId{11})[0].uv, (engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}))
                << "the whole sprite, squeezed";
        }
        // This query covers every window of the frame, so text drawn outside the dialog's window
        // would be caught as well.
        EXPECT_TRUE(f.quads(engine::TextureId::font_atlas()).empty()) << "no text, no shadow";
    }
}

TEST(GaugeDraw, the_text_has_a_black_shadow_one_point_to_the_lower_right) {
    GaugeDialog f;
    f.bindings.gauge = {{9, GaugeBinding{0.5f, "50"}}};
    f.frame();
    // Text and shadow are the same two glyphs in different colours, so filtering by colour
    // separates them, and a count of two each rules out a further copy.
    const auto black = f.glyphs(engine::Color32::black());
    const auto white = f.glyphs(engine::Color32::white());
    ASSERT_EQ(black.size(), 2u);
    ASSERT_EQ(white.size(), 2u);
    // Quads keep their drawing order, so index 0 is the "5" in both lists. Screen y grows
    // downwards, which makes (1, 1) the lower right.
    EXPECT_EQ(black[0].rect.min, white[0].rect.min + v(1.0f, 1.0f));
    const engine::Rect rect = engine::Rect::from_min_size(dialog_origin + v(10.0f, 10.0f), v(100.0f, 10.0f));
    // The span from the left edge of the "5" to the right edge of the "0" is halved and compared
    // with the gauge's centre, x = 160.
    EXPECT_NEAR((white[0].rect.min.x + white[1].rect.max.x) * 0.5f, rect.center().x, 2.0f) << "centred";
}

// A scroll bar 4 of 16 × 120 at (200, 0) for list 8, with a scroll box 20 high (thumb texture 10,
// 16 × 20).
struct ScrollDialog : DialogFrames {
    // The box height sets how far the thumb can travel: 120 − 20 = 100 points by default, none at
    // 120, and a negative distance above that. The sprite stays 20 high whatever the height.
    explicit ScrollDialog(float box_height = 20.0f) {
        Scrollbar bar;
        bar.id = 4, bar.x = 200.0f, bar.width = 16.0f, bar.height = 120.0f, bar.list_box_id = 8;
        Scrollbox box;
        box.height = box_height;
        box.sprite = sprite(10, 16.0f, 20.0f);
        bar.scroll_box = box;
        dialog.widgets = {Widget{bar}};
        // The bindings point at members of this object, here and in bind(), so a copy of the
        // dialog would still write to the original.
        bindings.response = {{4, &response}};
    }
    // The range is keyed by the list's ID 8, which the bar names in list_box_id, not by the bar's
    // own ID 4. The highest value the bar can set is end − extent.
    void bind(std::int32_t start, std::int32_t end, std::int32_t extent) {
        bindings.scroll = {{8, ScrollBinding{&value, start, end, extent}}};
    }
    [[nodiscard]] std::optional<float> thumb_top() const {
        const auto q = quads(engine::TextureId{10});
        // The top is given relative to the dialog, which equals the offset along the bar because
        // the bar starts at the dialog's top.
        return q.empty() ? std::nullopt : std::optional(q[0].rect.min.y - dialog_origin.y);
    }
    void press_at(float y) {
        // The pointer arrives in a frame of its own before the press; 208 is the middle of the
        // bar's 200 to 216.
        move_to(dialog_origin + v(208.0f, y));
        frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    }
    void release() { frame({engine::GuiPointerButton{engine::MouseButton::Left, false}}); }
    std::int32_t value = 3;
    std::optional<engine::Response> response;
};

TEST(ScrollbarDraw, without_a_scroll_binding_nothing_is_drawn_and_the_response_slot_is_left_alone) {
    ScrollDialog f;
    // The slot is filled beforehand, so that both clearing it and overwriting it would be noticed
    // after the click.
    f.response = engine::Response{};
    f.response->changed = true; // what the window put there
    f.click(dialog_origin + v(208.0f, 60.0f));
    EXPECT_FALSE(f.thumb_top());
    ASSERT_TRUE(f.response);
    EXPECT_TRUE(f.response->changed);
}

TEST(ScrollbarDraw, the_thumb_shows_the_value_and_a_press_or_drag_sets_it_along_the_travel) {
    ScrollDialog f;
    // Values run from 0 to 23 − 10 = 13, so the starting value of 3 puts the thumb 3/13 of the way
    // down the 100 points, at about 23.1.
    f.bind(0, 23, 10);
    f.frame();
    ASSERT_TRUE(f.thumb_top());
    EXPECT_NEAR(*f.thumb_top(), 3.0f * 100.0f / 13.0f, 1e-4f);
    EXPECT_EQ(f.quads(engine::TextureId{10})[0].rect.width(), 16.0f) << "the sprite's own size";

    // The thumb is centred on the pointer, so with half its height at 10 the travel runs from 10
    // to 110, and 2 is above it.
    f.press_at(2.0f); // above the travel: clamped to its top
    EXPECT_EQ(f.value, 0);
    // At y = 60 the pointer is 50 along the travel: 50 / 100 × 13 = 6.5, which becomes 6.
    f.frame({engine::GuiPointerMoved{dialog_origin + v(208.0f, 10.0f + 50.0f)}});
    EXPECT_EQ(f.value, 6) << "50 of 100 points of 13 steps, truncated";
    // The pointer is now beside and below the bar, yet the drag goes on, since the button was
    // pressed on the bar and is still held.
    f.frame({engine::GuiPointerMoved{dialog_origin + v(300.0f, 500.0f)}});
    EXPECT_EQ(f.value, 13) << "below the travel: its bottom";
    EXPECT_TRUE(f.response->dragged);
    f.release();
    // Were the drag still active, this position would set 6 again.
    f.frame({engine::GuiPointerMoved{dialog_origin + v(208.0f, 60.0f)}});
    EXPECT_EQ(f.value, 13) << "no change once released";
}

TEST(ScrollbarDraw, a_value_outside_its_range_shows_the_thumb_at_the_nearer_end_of_the_travel) {
    struct Case {
        std::int32_t value;
        float top;
    };
    // The range is 0 to 13 as before. The values from 14 to 23 lie within start and end but past
    // the last position that fills the list, and the integer limits test the extremes.
    const std::vector<Case> cases{
        {13, 100.0f}, {14, 100.0f}, {23, 100.0f}, {INT32_MAX, 100.0f}, {-1, 0.0f}, {INT32_MIN, 0.0f},
    };
    for (const Case& c : cases) {
        ScrollDialog f;
        f.bind(0, 23, 10);
        f.value = c.value;
        f.frame();
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(f.thumb_top());
        EXPECT_EQ(*f.thumb_top(), c.top);
        EXPECT_EQ(f.value, c.value) << "drawing leaves the window's value alone";
    }
}

TEST(ScrollbarDraw, the_wheel_moves_one_row_per_frame_within_the_range) {
    ScrollDialog f;
    f.bind(0, 23, 10);
    f.move_to(dialog_origin + v(208.0f, 60.0f));
    // A positive wheel amount lowers the value and a negative one raises it.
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
    // At x = 100 the pointer is left of the bar, which begins at 200.
    f.move_to(dialog_origin + v(100.0f, 60.0f));
    f.value = 5;
    f.wheel(1.0f);
    EXPECT_EQ(f.value, 5) << "not over the bar";
}

TEST(ScrollbarDraw, when_all_rows_fit_there_is_no_thumb_and_no_drag_and_the_wheel_only_lowers) {
    ScrollDialog f;
    // Here end − extent is −2, below the start, so there is no valid travel to map a press onto
    // and no room to scroll down.
    f.bind(0, 8, 10);
    f.value = 2;
    f.press_at(100.0f);
    EXPECT_FALSE(f.thumb_top());
    EXPECT_EQ(f.value, 2);
    // The button is let go first, so that the wheel is tested without a held press.
    f.release();
    f.wheel(-1.0f);
    EXPECT_EQ(f.value, 2);
    // Scrolling up still works, which lets a value left too high by a shrunken list come back
    // towards the start.
    f.wheel(1.0f);
    EXPECT_EQ(f.value, 1);
}

TEST(ScrollbarDraw, a_bar_as_tall_as_its_box_presses_to_the_start_and_a_shorter_one_ignores_the_drag) {
    ScrollDialog same(120.0f);
    // The travel is 120 − 120 = 0 points long, so there is no ratio to compute; the press sets the
    // start of the range, 2, in place of the initial 3.
    same.bind(2, 30, 10);
    same.press_at(100.0f);
    EXPECT_EQ(same.value, 2);

    ScrollDialog shorter(200.0f); // the travel's bottom lies above its top
    shorter.bind(0, 30, 10);
    shorter.press_at(100.0f);
    // Neither the press nor this movement changes the value, and the thumb stays at the top of the
    // bar.
    shorter.frame({engine::GuiPointerMoved{dialog_origin + v(208.0f, 10.0f)}});
    EXPECT_EQ(shorter.value, 3);
    ASSERT_TRUE(shorter.thumb_top());
    EXPECT_EQ(*shorter.thumb_top(), 0.0f);
}

} // namespace
} // namespace vosk_client
