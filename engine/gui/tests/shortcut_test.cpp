/*
 * Checks who gets a key press: a shortcut, a dialog, a text field or ImGui itself. The fixture
 * tests run two chained systems with the same shortcut in a headless app, where a press consumed
 * by the first must be gone for whatever runs later. Other tests drive a bare GuiContext with a
 * text field that holds the keyboard, and ask for the key before the field is laid out. The last
 * two need no frame: they check the event queue and the key tables alone.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_input.hpp"
#include "engine/gui/tests/gui_test_support.hpp"
#include "engine/gui/text_edit.hpp"

namespace engine {
namespace {

const GuiModifiers alt{.alt = true};

// Both shortcuts are equal on purpose, so a press that either system could take shows which one
// gets it. `imgui_saw_i` stays true once set, while `enter_seen` is rewritten in each frame.
struct Toggles {
    KeyboardShortcut first{alt, GuiKey::I};
    KeyboardShortcut second{alt, GuiKey::I};
    int first_count = 0;
    int second_count = 0;
    bool enter_seen = false;
    bool imgui_saw_i = false;
};

void first_window_system(Write<GuiContext> gui, Write<Toggles> t) {
    if (gui->consume_shortcut(t->first.modifiers, t->first.key)) {
        ++t->first_count;
    }
}

void second_window_system(Write<GuiContext> gui, Write<Toggles> t) {
    if (gui->consume_shortcut(t->second.modifiers, t->second.key)) {
        ++t->second_count;
    }
    t->enter_seen = gui->input().key_pressed(GuiKey::Enter);
    // ImGui's free functions act on the current ImGui context, so this comes before the query
    // below. The `false` there leaves out key repeats.
    gui->activate();
    t->imgui_saw_i = t->imgui_saw_i || ImGui::IsKeyPressed(static_cast<int>(KeyCode::I), false);
}

struct ShortcutApp : ::testing::Test {
    ShortcutApp() {
        a.app.init_resource<Toggles>();
        // chain() fixes the order; without it the second system could run first and take the
        // press.
        a.app.add_systems(Update, systems<&first_window_system, &second_window_system>().chain());
        a.frames(1);
    }
    const Toggles& t() { return *a.app.world().resource<Toggles>(); }
    test::GuiApp a;
};

TEST_F(ShortcutApp, the_earlier_shortcut_consumes_the_press_and_later_gui_code_never_sees_it) {
    a.input().press_key(KeyCode::LeftAlt).press_key(KeyCode::I);
    a.frames(1);
    EXPECT_EQ(t().first_count, 1);
    EXPECT_EQ(t().second_count, 0);
    EXPECT_FALSE(t().imgui_saw_i);
    // Held: no new press in the next frame.
    a.frames(1);
    EXPECT_EQ(t().first_count, 1);
    a.input().release_key(KeyCode::I).release_key(KeyCode::LeftAlt);
    a.frames(1);

    // Without a matching shortcut the press reaches ImGui.
    a.input().tap_key(KeyCode::I);
    a.frames(2);
    EXPECT_TRUE(t().imgui_saw_i);
}

TEST_F(ShortcutApp, modifiers_must_match_and_keys_are_read_by_position) {
    struct Case {
        std::vector<KeyCode> held;
        KeyCode key;
        int expected;
    };
    const std::vector<Case> cases{
        {{KeyCode::LeftAlt}, KeyCode::I, 1},
        {{KeyCode::RightAlt}, KeyCode::I, 1},
        {{}, KeyCode::I, 0},
        {{KeyCode::LeftAlt, KeyCode::LeftShift}, KeyCode::I, 0},
        {{KeyCode::LeftAlt, KeyCode::LeftCtrl}, KeyCode::I, 0},
        {{KeyCode::LeftAlt}, KeyCode::O, 0},
    };
    // The count is not reset between cases, so the expected value is a running sum: 1 after the
    // first case, 2 after the second, and still 2 after each of the others.
    int total = 0;
    for (const Case& c : cases) {
        auto in = a.input();
        // Modifiers go down before the key and up after it, so they are held at the moment of the
        // press.
        for (KeyCode k : c.held) {
            in.press_key(k);
        }
        in.tap_key(c.key);
        for (KeyCode k : c.held) {
            in.release_key(k);
        }
        a.frames(3);
        total += c.expected;
        EXPECT_EQ(t().first_count, total) << key_name(c.key);
    }
}

TEST_F(ShortcutApp, enter_is_seen_in_the_frame_it_was_pressed) {
    // The keypad's Enter has to count as GuiKey::Enter too.
    a.input().tap_key(KeyCode::NumpadEnter);
    a.frames(1);
    EXPECT_TRUE(t().enter_seen);
    a.frames(2);
    EXPECT_FALSE(t().enter_seen);
}

TEST(Shortcuts, are_skipped_while_a_text_field_has_the_keyboard) {
    GuiContext gui;
    std::string chat;
    int consumed = 0;
    auto frame = [&](std::vector<GuiEvent> events, bool focus) {
        gui.begin_frame(test::frame_input(std::move(events)));
        // Asked before the field is laid out, so the field cannot have used up the key in this
        // frame: only the keyboard focus it got earlier can stop the shortcut.
        consumed += gui.consume_shortcut(alt, GuiKey::I) ? 1 : 0;
        AreaOptions o;
        o.id = "chat";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        o.fixed_size = Vec2{300.0f, 50.0f};
        begin_area(gui, o);
        TextEditOptions options;
        options.request_focus = focus;
        (void)text_edit(gui, "line", chat, options);
        end_area(gui);
        gui.end_frame();
    };
    const GuiKeyEvent alt_i{KeyCode::I, GuiKey::I, true, false, GuiModifiers{.alt = true}};
    // The focus is requested in the first frame and gets a second one to settle before the key
    // arrives. The final check on wants_keyboard_input shows that the field really had it, without
    // which a count of zero would prove little.
    frame({}, true);
    frame({}, false);
    frame({alt_i}, false);
    EXPECT_EQ(consumed, 0);
    EXPECT_TRUE(gui.wants_keyboard_input());
}

TEST(Shortcuts, a_key_taken_for_a_dialog_reaches_no_text_field_even_one_with_the_keyboard) {
    GuiContext gui;
    std::string chat = "hello";
    auto frame = [&](std::vector<GuiEvent> events, bool focus, bool take) {
        gui.begin_frame(test::frame_input(std::move(events)));
        // Taken before the field is laid out, so the press is gone by the time the field could see
        // it. With `take` false the call is not made and the queue stays as it is.
        const bool taken = take && gui.take_key_presses(GuiKey::Escape);
        AreaOptions o;
        o.id = "chat";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        o.fixed_size = Vec2{300.0f, 50.0f};
        begin_area(gui, o);
        TextEditOptions options;
        options.request_focus = focus;
        (void)text_edit(gui, "line", chat, options);
        end_area(gui);
        gui.end_frame();
        return taken;
    };
    // Whatever the modifiers, and its repeats as well.
    const GuiKeyEvent escape{KeyCode::Escape, GuiKey::Escape, true, false, GuiModifiers{.shift = true}};
    const GuiKeyEvent repeat{KeyCode::Escape, GuiKey::Escape, true, true, {}};
    // The GUI tells who has the keyboard two frames late.
    const auto settled_keyboard = [&] {
        frame({}, false, false);
        frame({}, false, false);
        return gui.wants_keyboard_input();
    };
    frame({}, true, false);
    ASSERT_TRUE(settled_keyboard());
    EXPECT_TRUE(frame({escape}, false, true));
    EXPECT_TRUE(frame({repeat}, false, true));
    // A release is not a press, so there is nothing to take.
    EXPECT_FALSE(frame({GuiKeyEvent{KeyCode::Escape, GuiKey::Escape, false, false, {}}}, false, true));
    EXPECT_TRUE(settled_keyboard()) << "the field never saw Escape";
    // The counter-check: the same press, left in the queue, does reach the field, so the result
    // above came from taking it.
    frame({escape}, false, false);
    EXPECT_FALSE(settled_keyboard()) << "not taken, Escape ends the field's edit";
}

TEST(GuiInput, consume_key_takes_only_the_first_matching_press) {
    GuiInput input;
    const GuiKeyEvent press{KeyCode::X, GuiKey::X, true, false, GuiModifiers{.alt = true}};
    const GuiKeyEvent release{KeyCode::X, GuiKey::X, false, false, GuiModifiers{.alt = true}};
    // The release stands first and has the same key and modifiers, so it has to be passed over.
    // The first call leaves the release and one press, the second only the release, and the third
    // finds nothing.
    input.events = {release, press, press};
    EXPECT_TRUE(input.consume_key(alt, GuiKey::X));
    EXPECT_EQ(input.events.size(), 2u);
    EXPECT_TRUE(input.key_pressed(GuiKey::X));
    EXPECT_TRUE(input.consume_key(alt, GuiKey::X));
    EXPECT_FALSE(input.consume_key(alt, GuiKey::X));
    EXPECT_FALSE(input.key_pressed(GuiKey::X));
}

TEST(GuiKeys, follow_the_configuration_list_and_physical_keys) {
    EXPECT_EQ(gui_key_name(GuiKey::ArrowDown), "ArrowDown");
    // These values pin the order of the list, so an entry put in between shifts at least one of
    // them. Ten digits from 17 lead to A at 27; 26 letters and F1 to F20 then end at 27 + 26 + 19
    // = 72.
    EXPECT_EQ(static_cast<int>(GuiKey::PlusEquals), 16);
    EXPECT_EQ(static_cast<int>(GuiKey::Num0), 17);
    EXPECT_EQ(static_cast<int>(GuiKey::A), 27);
    EXPECT_EQ(static_cast<int>(GuiKey::F20), 72);
    EXPECT_EQ(gui_key_from_name("F20"), GuiKey::F20);
    EXPECT_EQ(gui_key_from_name("i"), std::nullopt);
    EXPECT_EQ(gui_key_of(KeyCode::Digit0), GuiKey::Num0);
    // The keypad digits share the keys of the main row, and F21 below has no key at all.
    EXPECT_EQ(gui_key_of(KeyCode::Numpad7), GuiKey::Num7);
    EXPECT_EQ(gui_key_of(KeyCode::F13), GuiKey::F13);
    EXPECT_EQ(gui_key_of(KeyCode::F21), std::nullopt);
    EXPECT_EQ(gui_key_of(KeyCode::Equals), GuiKey::PlusEquals);
    // command is Ctrl here; mac_cmd never matches.
    EXPECT_TRUE((GuiModifiers{.ctrl = true, .command = true}).matches(GuiModifiers{.command = true}));
    EXPECT_FALSE((GuiModifiers{.ctrl = true, .command = true}).matches(GuiModifiers{.mac_cmd = true}));
}

} // namespace
} // namespace engine
