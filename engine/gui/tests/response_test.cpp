/*
 * Follows pointer, key and focus input through frames until it shows in a widget's Response or in
 * the state of the context. Some tests run a headless app, where input is injected for the window
 * and app.step runs the frames; the others hand ready-made events to begin_frame on a bare
 * GuiContext. In both, a widget has to be laid out again in each frame to report anything.
 */
#include "engine/gui/response.hpp"

#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/tests/gui_test_support.hpp"
#include "engine/gui/text_edit.hpp"

namespace engine {
namespace {

// Gains one entry per run of button_system and is not cleared, so later counts include earlier
// clicks.
struct Clicks {
    std::vector<Response> responses;
};

// A 100×40 button at (100, 100) on the middle layer.
void button_system(Write<GuiContext> gui, Write<Clicks> clicks) {
    AreaOptions o;
    o.id = "panel";
    o.fixed_pos = Vec2{100.0f, 100.0f};
    o.fixed_size = Vec2{200.0f, 100.0f};
    begin_area(*gui, o);
    clicks->responses.push_back(
        reserve(*gui, "button", Rect::from_min_size(Vec2{100.0f, 100.0f}, Vec2{100.0f, 40.0f}), Sense::Click));
    end_area(*gui);
}

std::size_t count(const std::vector<Response>& rs, bool Response::*field) {
    std::size_t n = 0;
    for (const Response& r : rs) {
        n += (r.*field) ? 1 : 0;
    }
    return n;
}

TEST(GuiFrame, a_headless_click_reaches_the_widget_once) {
    test::GuiApp a(2.0f); // physical pixels are twice the points
    a.app.init_resource<Clicks>();
    a.app.add_systems(Update, system<&button_system>());
    a.frames(1);
    // Move, press and release between two frames: the GUI spreads them over frames.
    a.input().move_cursor(Vec2{240.0f, 240.0f}).press_button(MouseButton::Left).release_button(MouseButton::Left);
    // At scale 2 the pixel position (240, 240) is the point (120, 120), inside the button's 100 to
    // 200 by 100 to 140. Four frames leave room for the move, the press and the release to arrive
    // one after another.
    a.frames(4);
    // A reference to the resource's own vector, so it also shows the responses that later frames
    // add.
    const auto& rs = a.app.world().resource<Clicks>()->responses;
    EXPECT_EQ(count(rs, &Response::clicked), 1u);
    EXPECT_EQ(count(rs, &Response::secondary_clicked), 0u);
    EXPECT_TRUE(rs.back().hovered);
    EXPECT_TRUE(a.gui().is_pointer_over_gui());
    ASSERT_NE(a.gui().draw_data(), nullptr);

    // A click outside the widget is no click of it.
    a.input().move_cursor(Vec2{20.0f, 20.0f}).press_button(MouseButton::Left).release_button(MouseButton::Left);
    // Pixel (20, 20) is point (10, 10), outside the whole panel and not just the button, so the
    // pointer is off the GUI as well.
    a.frames(4);
    EXPECT_EQ(count(rs, &Response::clicked), 1u);
    EXPECT_FALSE(a.gui().is_pointer_over_gui());
}

TEST(GuiFrame, a_drag_is_not_a_click) {
    GuiContext gui;
    auto frame = [&](std::vector<GuiEvent> events) {
        gui.begin_frame(test::frame_input(std::move(events)));
        AreaOptions o;
        o.id = "slots";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        o.fixed_size = Vec2{300.0f, 300.0f};
        begin_area(gui, o);
        const Response r = reserve(gui, "slot", Rect{Vec2{10.0f, 10.0f}, Vec2{50.0f, 50.0f}}, Sense::ClickAndDrag);
        end_area(gui);
        gui.end_frame();
        return r;
    };
    frame({GuiPointerMoved{Vec2{20.0f, 20.0f}}});
    EXPECT_TRUE(frame({GuiPointerButton{MouseButton::Left, true}}).pointer_down_on);
    // The pointer leaves the slot, which ends at 50. The slot must keep the drag all the same and
    // report the position outside it.
    const Response dragging = frame({GuiPointerMoved{Vec2{120.0f, 120.0f}}});
    EXPECT_TRUE(dragging.dragged);
    ASSERT_TRUE(dragging.interact_pointer_pos);
    EXPECT_EQ(*dragging.interact_pointer_pos, Vec2(120.0f, 120.0f));
    const Response released = frame({GuiPointerButton{MouseButton::Left, false}});
    EXPECT_FALSE(released.clicked);
    EXPECT_TRUE(released.drag_released);
}

// Losing the focus lets go of what the GUI holds: the window never sees those releases, and a
// button left down would keep a dragged widget on the pointer after the focus comes back.
TEST(GuiFrame, losing_the_focus_releases_held_buttons_and_keys) {
    test::GuiApp a;
    a.frames(1);
    a.input()
        .move_cursor(Vec2{120.0f, 120.0f})
        .press_button(MouseButton::Left)
        .press_button(MouseButton::Right)
        .press_key(KeyCode::LeftShift);
    a.frames(3);
    // Asserted first, since the checks after the focus loss would pass for nothing if no button or
    // key were held.
    ASSERT_TRUE(a.gui().pointer_down(MouseButton::Left));
    ASSERT_TRUE(a.gui().pointer_down(MouseButton::Right));
    ASSERT_TRUE(ImGui::GetIO().KeyShift);

    a.input().focus(false);
    // No release is injected, so only the loss of focus can clear the held state.
    a.frames(3);
    EXPECT_FALSE(a.gui().pointer_down(MouseButton::Left));
    EXPECT_FALSE(a.gui().pointer_down(MouseButton::Right));
    EXPECT_FALSE(ImGui::GetIO().KeyShift);

    // Back in focus, a new press is seen as usual.
    a.input().focus(true).press_button(MouseButton::Left);
    a.frames(2);
    EXPECT_TRUE(a.gui().pointer_down(MouseButton::Left));
}

TEST(GuiFrame, requested_cursor_follows_the_widget_under_the_pointer) {
    GuiContext gui;
    std::string text = "name";
    // The same frame runs three times because ImGui finds the hovered window from the windows of
    // the frame before: in the first one there is none yet.
    for (int i = 0; i < 3; ++i) {
        gui.begin_frame(test::frame_input({GuiPointerMoved{Vec2{30.0f, 12.0f}}}));
        AreaOptions o;
        o.id = "form";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        o.fixed_size = Vec2{300.0f, 100.0f};
        begin_area(gui, o);
        (void)text_edit(gui, "name", text, TextEditOptions{});
        end_area(gui);
        gui.end_frame();
    }
    EXPECT_EQ(gui.requested_cursor(), GuiCursor::TextInput);
    EXPECT_EQ(system_cursor_of(GuiCursor::TextInput), SystemCursorIcon::IBeam);
    EXPECT_TRUE(gui.wants_pointer_input());
}

} // namespace
} // namespace engine
