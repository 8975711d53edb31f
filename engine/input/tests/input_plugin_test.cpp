/*
 * Drives the input plugin from the outside: raw events go in through an injector, one update of a
 * test app stands for one frame, and the checks read what that frame left behind. Held keys and
 * buttons are read from their state resources after the update, while translated events are copied
 * during Update into a resource the tests inspect. State carries over between the frames of one
 * test, so the order of injecting and updating matters; gtest builds a new fixture for each test.
 * The key name test needs no app and checks the names in both directions.
 */
#include "engine/input/input_plugin.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/input/input_injector.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

// Gathers events over all frames of a test. Nothing clears it in between, so an event delivered
// twice shows up as an extra entry.
struct Seen {
    std::vector<KeyboardInput> keys;
    std::vector<MouseWheel> wheels;
    std::vector<std::string> texts;
};

void record_system(EventIn<KeyboardInput> keys, EventIn<MouseWheel> wheels, EventIn<TextInput> texts,
                   Write<Seen> seen) {
    for (const KeyboardInput& k : keys.read()) {
        seen->keys.push_back(k);
    }
    for (const MouseWheel& w : wheels.read()) {
        seen->wheels.push_back(w);
    }
    for (const TextInput& t : texts.read()) {
        seen->texts.push_back(t.text);
    }
}

struct InputApp : ::testing::Test {
    InputApp() {
        app.add_plugin(InputPlugin{});
        app.init_resource<Seen>();
        // Update comes after the translation in PreUpdate, so an event is recorded in the same
        // frame that translates it.
        app.add_systems(Update, system<&record_system>());
    }
    const KeyState& keys() { return *app.world().resource<KeyState>(); }
    const MouseButtonState& buttons() { return *app.world().resource<MouseButtonState>(); }
    // ASSERT_TRUE needs a void function and leaves only this helper when it fails; the test body
    // that called it goes on.
    void frame() { ASSERT_TRUE(app.update()); }

    // Must stay declared before `in`, whose initializer already uses the app's world. Both exist
    // before the constructor body adds the plugin.
    TestApp app;
    InputInjector in{app.world()};
};

TEST_F(InputApp, key_state_follows_presses_over_frames) {
    struct Frame {
        std::vector<RawKey> events;
        bool pressed, just_pressed, just_released;
    };
    // One continuous sequence: each row starts from the state the row before it left, so rows
    // cannot be moved or removed alone. The three flags are what pressed, just_pressed and
    // just_released must give after that row's update.
    const std::vector<Frame> frames{
        // Let go of a key pressed before the window had the focus: there was nothing to release.
        {{{Entity{}, KeyCode::W, false, false}}, false, false, false},
        {{{Entity{}, KeyCode::W, true, false}}, true, true, false},
        {{}, true, false, false},
        {{{Entity{}, KeyCode::W, true, true}}, true, false, false}, // auto-repeat is no new press
        {{{Entity{}, KeyCode::W, false, false}}, false, false, true},
        {{}, false, false, false},
        // A tap within one frame: pressed in that frame, released in the next.
        {{{Entity{}, KeyCode::W, true, false}, {Entity{}, KeyCode::W, false, false}}, true, true, false},
        {{}, false, false, true},
        {{}, false, false, false},
        // Up, down and up again within one frame: the frame sees it held, the next sees it go.
        {{{Entity{}, KeyCode::W, true, false}}, true, true, false},
        {{{Entity{}, KeyCode::W, false, false},
          {Entity{}, KeyCode::W, true, false},
          {Entity{}, KeyCode::W, false, false}},
         true,
         true,
         true},
        {{}, false, false, true},
        // Down, up and down again: held throughout.
        {{{Entity{}, KeyCode::W, true, false},
          {Entity{}, KeyCode::W, false, false},
          {Entity{}, KeyCode::W, true, false}},
         true,
         true,
         false},
        {{}, true, false, false},
        {{{Entity{}, KeyCode::W, false, false}}, false, false, true},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const RawKey& e : frames[i].events) {
            in.push(e);
        }
        frame();
        EXPECT_EQ(keys().pressed(KeyCode::W), frames[i].pressed) << "frame " << i;
        EXPECT_EQ(keys().just_pressed(KeyCode::W), frames[i].just_pressed) << "frame " << i;
        EXPECT_EQ(keys().just_released(KeyCode::W), frames[i].just_released) << "frame " << i;
    }
}

// A chord whose keys all go down and up between two frames is seen whole by the first of them,
// however the frames split it; a key let go before the frame's first press is not held in it.
TEST_F(InputApp, quick_chords_are_seen_whatever_the_frames) {
    const RawKey ctrl_down{Entity{}, KeyCode::LeftCtrl, true, false};
    const RawKey ctrl_up{Entity{}, KeyCode::LeftCtrl, false, false};
    const RawKey d_down{Entity{}, KeyCode::D, true, false};
    const RawKey d_up{Entity{}, KeyCode::D, false, false};
    struct Case {
        const char* what;
        std::vector<std::vector<RawKey>> frames;
        int chord_frame; // the frame that sees control held and D just pressed; -1 for none
    };
    const Case cases[] = {
        {"all in one frame", {{ctrl_down, d_down, d_up, ctrl_up}}, 0},
        {"control, then the rest", {{ctrl_down}, {d_down, d_up, ctrl_up}}, 1},
        {"control and D, then both up", {{ctrl_down, d_down}, {d_up, ctrl_up}}, 0},
        {"control up with D down", {{ctrl_down}, {d_down, ctrl_up}, {d_up}}, 1},
        {"control up before D", {{ctrl_down}, {ctrl_up, d_down, d_up}}, -1},
    };
    for (const Case& c : cases) {
        std::vector<bool> seen;
        // Two idle frames follow the scripted ones, since a release may be held back to the next
        // frame. "all in one frame" thus runs 3 frames: the chord in frame 0, the delayed releases
        // in frame 1, and one more to show that nothing comes back.
        for (std::size_t i = 0; i < c.frames.size() + 2; ++i) {
            // The conditional yields a temporary vector, a copy or an empty one for the idle
            // frames, and the range-for keeps it alive for the whole loop.
            for (const RawKey& e : i < c.frames.size() ? c.frames[i] : std::vector<RawKey>{}) {
                in.push(e);
            }
            frame();
            seen.push_back(keys().pressed(KeyCode::LeftCtrl) && keys().just_pressed(KeyCode::D));
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Checks the other frames too: the chord must show in its own frame and in no other.
            // An index is never -1, so that case expects false throughout.
            EXPECT_EQ(seen[i], static_cast<int>(i) == c.chord_frame) << c.what << ", frame " << i;
        }
        EXPECT_FALSE(keys().pressed(KeyCode::LeftCtrl)) << c.what;
        EXPECT_FALSE(keys().pressed(KeyCode::D)) << c.what;
    }
}

TEST_F(InputApp, a_click_within_one_frame_is_held_for_that_frame) {
    // Both events reach the same update. If the release took effect at once, code that asks for
    // `pressed` would miss the quick click, so it has to show one frame later.
    in.press_button(MouseButton::Left).release_button(MouseButton::Left);
    frame();
    EXPECT_TRUE(buttons().pressed(MouseButton::Left));
    EXPECT_TRUE(buttons().just_pressed(MouseButton::Left));
    frame();
    EXPECT_FALSE(buttons().pressed(MouseButton::Left));
    EXPECT_TRUE(buttons().just_released(MouseButton::Left));
}

TEST_F(InputApp, mouse_buttons_are_independent_and_focus_loss_releases_everything) {
    in.press_button(MouseButton::Right).press_key(KeyCode::LeftCtrl);
    frame();
    EXPECT_TRUE(buttons().just_pressed(MouseButton::Right));
    EXPECT_FALSE(buttons().pressed(MouseButton::Left));
    in.press_button(MouseButton::Left);
    frame();
    EXPECT_TRUE(buttons().pressed(MouseButton::Right));
    EXPECT_TRUE(buttons().just_pressed(MouseButton::Left));
    // Right is still held from the frame before, but its press is no longer new; a second button
    // going down must not renew it.
    EXPECT_FALSE(buttons().just_pressed(MouseButton::Right));

    // No release is injected for the buttons or the key. The releases checked below come from the
    // loss of focus alone, and they must also show as just_released, not merely as a cleared
    // state.
    in.focus(false);
    frame();
    EXPECT_FALSE(buttons().pressed(MouseButton::Left));
    EXPECT_FALSE(buttons().pressed(MouseButton::Right));
    EXPECT_TRUE(buttons().just_released(MouseButton::Right));
    EXPECT_FALSE(keys().pressed(KeyCode::LeftCtrl));
    EXPECT_TRUE(keys().just_released(KeyCode::LeftCtrl));
}

TEST_F(InputApp, keyboard_events_carry_repeat_and_the_modifiers_held_after_them) {
    in.press_key(KeyCode::LeftAlt).press_key(KeyCode::I).press_key(KeyCode::I, true).release_key(KeyCode::LeftAlt);
    in.release_key(KeyCode::I);
    frame();
    const auto& seen = app.world().resource<Seen>()->keys;
    // Has to be an ASSERT: the lines below index up to seen[4].
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].modifiers.alt);
    EXPECT_EQ(seen[1].key, KeyCode::I);
    EXPECT_TRUE(seen[1].modifiers.alt);
    EXPECT_FALSE(seen[1].repeat);
    EXPECT_TRUE(seen[2].repeat);
    EXPECT_FALSE(seen[3].modifiers.alt);
    EXPECT_EQ(seen[4].state, ButtonState::Released);
    EXPECT_FALSE(seen[4].repeat);
}

TEST_F(InputApp, wheel_and_text_arrive_once_and_the_raw_queue_is_emptied) {
    in.scroll(Vec2{0.0f, -2.0f}).type_text("ab").type_text("");
    frame();
    // The second frame injects nothing. A raw event left in the queue, or read twice by the
    // recorder, would raise the counts below.
    frame();
    const Seen& seen = *app.world().resource<Seen>();
    ASSERT_EQ(seen.wheels.size(), 1u);
    EXPECT_EQ(seen.wheels[0].y, -2.0f);
    EXPECT_EQ(seen.wheels[0].unit, MouseScrollUnit::Line);
    EXPECT_EQ(seen.texts, std::vector<std::string>{"ab"});
    EXPECT_TRUE(app.world().resource<RawEventQueue>()->events.empty());
}

TEST(KeyNames, follow_the_us_layout_and_read_back) {
    // The rows cover places where names and codes part: Digit0 is code 39, after Digit9, yet reads
    // "0"; F12 is 69 but F13 starts again at 104; Numpad0 is 98, after Numpad9. Code 300 has no
    // constant but is below key_code_count.
    const std::vector<std::pair<KeyCode, std::string>> cases{
        {KeyCode::A, "A"},
        {KeyCode::Z, "Z"},
        {KeyCode::Digit1, "1"},
        {KeyCode::Digit0, "0"},
        {KeyCode::F1, "F1"},
        {KeyCode::F12, "F12"},
        {KeyCode::F13, "F13"},
        {KeyCode::F24, "F24"},
        {KeyCode::Enter, "Enter"},
        {KeyCode::LeftCtrl, "Left Ctrl"},
        {KeyCode::Numpad0, "Numpad 0"},
        {KeyCode::Numpad5, "Numpad 5"},
        {KeyCode::Grave, "`"},
        {static_cast<KeyCode>(300), "Key 300"},
    };
    for (const auto& [key, name] : cases) {
        EXPECT_EQ(key_name(key), name);
        EXPECT_EQ(key_from_name(name), key) << name;
    }
    // "A" is a key name, so this fails if the lookup ignores case.
    EXPECT_EQ(key_from_name("a"), std::nullopt);
}

} // namespace
} // namespace engine
