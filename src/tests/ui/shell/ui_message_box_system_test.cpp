/*
 * Drives message boxes end to end: a test sends a MessageBoxEvent, runs frames so that the box
 * appears, scripts pointer or keys against it, then reads window rectangles and the log in
 * RunActions. Answers reach that log as deferred commands, so a click is followed by further
 * frames before the log is read. Boxes carry the window names msgbox_0, msgbox_1 and so on, and a
 * number is used again once its box has closed. A window that is not shown reads as a rectangle of
 * size zero, which is how the tests tell that a box is gone. Expected heights are built from the
 * layout's pieces: 26 for the top, 22 for each repeated middle piece and 59 for the bottom with
 * the buttons.
 */
#include "src/ui/shell/ui_message_box_system.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/tests/systems/login/login_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "testing/game/game_message_world.hpp"

namespace vosk_client {
namespace {

// Counts the actions run, by name, through the deferred commands.
struct RunActions {
    // Kept in the order the actions ran, with duplicates, so an action that ran twice shows up as
    // a longer list.
    std::vector<std::string> names;
};

// The name travels through two closures: the action holds it, and each run copies it into the
// command it pushes. Copying rather than moving leaves the action's own name intact, so a wrong
// second run would still be logged under its name.
MessageBoxAction record(std::string name) {
    return [name = std::move(name)](engine::CommandBuffer& commands) {
        commands.push(engine::CommandBuffer::Command(
            [name](engine::World& world) { world.resource_mut<RunActions>()->names.push_back(name); }));
    };
}

// The callback holds the optional setup by reference, so the base has to run it before this
// constructor returns. Loading comes last, once the base is complete and the setup has put its
// resources in place.
struct MessageBoxApp : test::WindowTestApp {
    explicit MessageBoxApp(const std::function<void(engine::TestApp&)>& setup = {})
        : test::WindowTestApp([&](engine::TestApp& a) {
              // Added before the setup runs, and needed by every action made with record(), whose
              // command writes to it.
              a.init_resource<RunActions>();
              if (setup) {
                  setup(a);
              }
          }) {
        load();
    }

    // Only queues the event; the box is there to be measured or clicked after the next frame.
    void send(MessageBoxEvent event) {
        world().resource_mut<engine::Events<MessageBoxEvent>>()->send(std::move(event));
    }
    // Returns a copy, so a result held by a test does not change with later frames.
    [[nodiscard]] std::vector<std::string> run() { return world().resource<RunActions>()->names; }
    // How far the text of a box is scrolled (-1 when it has no scrolled text).
    float text_scroll(std::string_view box) {
        // ImGui has one current context at a time, and the loop below reads that global one, so
        // this app's GUI is activated first.
        gui().activate();
        for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            // Scrolled text lives in a child window whose parent is the box. ImGui keeps the
            // records of windows no longer shown, hence the check for Active. The "###" in the
            // suffix makes the number match whole: looking for msgbox_1 does not find msgbox_11.
            if (window->Active && window->ParentWindow != nullptr &&
                std::string_view(window->ParentWindow->Name).ends_with(fmt::format("###{}", box))) {
                return window->Scroll.y;
            }
        }
        // Distinct from 0, which is a scrolled text still standing at its top.
        return -1.0f;
    }
    // The centre of a box's button by its position in the generated layout (OK left, Cancel right
    // when both show; alone in the middle otherwise).
    engine::Vec2 button(std::string_view box, float x_fraction) {
        // The box must be showing, since a closed one has an empty rectangle and gives a
        // meaningless point. In a box 280 wide the fractions 0.25, 0.5 and 0.75 lie 70, 140 and
        // 210 from its left edge, and the height is the middle of the 59-high bottom piece.
        const engine::Rect r = window_rect(box);
        return engine::Vec2{r.min.x + r.width() * x_fraction, r.max.y - 59.0f * 0.5f};
    }
};

using Names = std::vector<std::string>;

// One app serves all rounds and the log is never cleared, so each comparison also proves that no
// dropped or earlier action ran late.
TEST(UiMessageBox, ok_and_cancel_each_run_their_own_action_once_and_drop_the_other) {
    MessageBoxApp app;
    app.send(MessageBoxEvent{.message = "Sell?", .ok_action = record("ok 1"), .cancel_action = record("cancel 1")});
    app.frame();
    app.click(app.button("msgbox_0", 0.25f));
    // Leaves time for the action's deferred command to apply and for the closed window to
    // disappear.
    app.frames(2);
    EXPECT_EQ(app.run(), Names{"ok 1"});
    EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f}) << "closed";

    app.send(MessageBoxEvent{.message = "Sell?", .ok_action = record("ok 2"), .cancel_action = record("cancel 2")});
    app.frame();
    app.click(app.button("msgbox_0", 0.75f));
    app.frames(2);
    EXPECT_EQ(app.run(), (Names{"ok 1", "cancel 2"}));

    app.send(MessageBoxEvent{.message = "Only cancel", .cancel_action = record("cancel 3")});
    app.frame();
    app.click(app.button("msgbox_0", 0.5f));
    app.frames(2);
    EXPECT_EQ(app.run(), (Names{"ok 1", "cancel 2", "cancel 3"})) << "a lone Cancel stands in the middle";

    // With neither action given the box still needs a way out, so it shows an OK that only closes
    // it; the log plays no part here.
    app.send(MessageBoxEvent{.message = "Notice"});
    app.frame();
    app.click(app.button("msgbox_0", 0.5f));
    app.frame();
    EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f}) << "OK alone closes a box without actions";
}

// Each box stands 20 to the right of and 20 below the one before it, counted from where a box of
// its own size would be centred. The third box, taller than the others, is therefore centred by
// its own height before its offset of 40 is added.
TEST(UiMessageBox, boxes_cascade_from_the_centre_and_grow_with_their_text) {
    MessageBoxApp app;
    app.send(MessageBoxEvent{.message = "One"});
    app.send(MessageBoxEvent{.message = "Two"});
    app.send(MessageBoxEvent{.message = "Three\nlines\nof text\nand a fourth"});
    app.frame();
    const engine::Vec2 screen = test::window_test_screen;
    // One line of text needs one middle piece: 26 + 22 + 59 = 107.
    const float one_row = 26.0f + 22.0f + 59.0f;
    for (int i = 0; i < 2; ++i) {
        const engine::Rect box = app.window_rect(fmt::format("msgbox_{}", i));
        EXPECT_EQ(box.size(), (engine::Vec2{280.0f, one_row})) << i;
        // The height of 107 is odd, so on a screen of even height the centred position ends in .5
        // and the floor below takes the half away.
        const engine::Vec2 centred = (screen - box.size()) * 0.5f + engine::Vec2{20.0f * static_cast<float>(i)};
        EXPECT_EQ(box.min, glm::floor(centred)) << i << ": the GUI places windows on whole points";
    }
    const engine::Rect tall = app.window_rect("msgbox_2");
    EXPECT_GE(tall.height(), one_row + 2.0f * 22.0f) << "four lines take at least three middle pieces";
    // The height grows by whole middle pieces only: whatever exceeds the one-row height of 107 has
    // to be a multiple of 22.
    EXPECT_EQ(std::fmod(tall.height() - one_row, 22.0f), 0.0f);
    EXPECT_EQ(tall.min, glm::floor((screen - tall.size()) * 0.5f + engine::Vec2{40.0f}));
}

TEST(UiMessageBox, a_middle_piece_without_height_is_repeated_as_the_default_one) {
    MessageBoxApp app;
    for (const float height : {0.0f, 0.25f}) {
        // A layout whose repeated middle image names no HEIGHT (0) or next to none.
        const engine::AssetId layout = app.world().resource<UiResources>()->dialog_message_box.id();
        // The change goes into the shared layout asset itself, and before the event is sent, so
        // that the box opened next is built from it.
        Dialog* shared = app.world().resource_mut<engine::Assets<Dialog>>()->get_mut(layout);
        ASSERT_NE(shared, nullptr);
        // The cast can give null if the widget is of another kind, hence the assertion before the
        // height is written.
        Image* middle = shared->get_widget_mut(message_box_middle_id)->as<Image>();
        ASSERT_NE(middle, nullptr);
        middle->height = height;
        app.send(MessageBoxEvent{.message = "Two\nlines"});
        app.frame(); // returns: the piece is not repeated without end
        // Two lines fill two pieces of the default height 22, so the box is 26 + 44 + 59 = 129
        // high for both bad heights.
        EXPECT_EQ(app.window_rect("msgbox_0").height(), 26.0f + 2.0f * 22.0f + 59.0f) << height;
        // Closing the box frees msgbox_0 for the second round, which looks for its box under the
        // same name.
        app.click(app.button("msgbox_0", 0.5f));
        app.frames(2);
    }
}

TEST(UiMessageBox, a_notice_of_the_settings_storage_opens_one_box_with_its_text) {
    // As the password keeper gives it: once, after the save that failed.
    auto notices = std::make_shared<std::vector<std::string>>();
    // The list of notices is shared between the test and the saver's closure, so the test can add
    // a notice while the app is already running.
    MessageBoxApp app;
    app.world().insert_resource(ConfigSaver{[](const Config&) {},
                                            [notices]() -> std::optional<std::string> {
                                                // Each call hands out the oldest notice and removes
                                                // it. Once the list is empty the answer is nullopt,
                                                // which must open nothing.
                                                if (notices->empty()) {
                                                    return std::nullopt;
                                                }
                                                std::string notice = std::move(notices->front());
                                                notices->erase(notices->begin());
                                                return notice;
                                            }});
    app.frames(2);
    EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f}) << "no notice, no box";
    notices->push_back("The password could not be saved: no secret service is available.");
    app.frame();
    EXPECT_NE(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f});
    // The saver can be asked again during these frames; a notice shown twice would appear as
    // msgbox_1.
    app.frames(2);
    EXPECT_EQ(app.window_rect("msgbox_1").size(), engine::Vec2{0.0f}) << "one notice, one box";
    app.click(app.button("msgbox_0", 0.5f));
    app.frames(2);
    EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f});
}

TEST(UiMessageBox, a_modal_box_takes_clicks_meant_for_the_windows_below_and_a_plain_one_does_not) {
    MessageBoxApp app;
    app.world().resource_mut<UiStateWindows>()->game_menu_open = true;
    app.frame();
    // The point is (940, 249), a fixed place that fits only this screen and menu layout. The
    // second click at the same point opens the inventory, which proves that the first one was
    // really aimed at the button and was held back by the box.
    const engine::Vec2 inventory_button = engine::Vec2{880.0f + 60.0f, 200.0f + 22.0f + 27.0f};

    app.send(MessageBoxEvent{.message = "Blocking", .modal = true});
    app.frame();
    app.click(inventory_button);
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->inventory_open);

    // The modal box has to be gone before the plain one is tried, or it would go on taking the
    // clicks.
    app.click(app.button("msgbox_0", 0.5f)); // closes it
    app.send(MessageBoxEvent{.message = "Not blocking"});
    app.frame();
    app.click(inventory_button);
    EXPECT_TRUE(app.world().resource<UiStateWindows>()->inventory_open);
}

// Enter and Escape go to the newest modal box and to no window behind it: not to the chat line,
// which Enter focuses, nor to a shortcut on Escape (here the exit window's).
TEST(UiMessageBox, a_modal_box_answers_enter_and_escape_and_the_windows_below_get_neither) {
    MessageBoxApp app([](engine::TestApp& a) {
        Config config;
        config.hotkeys.exit = engine::KeyboardShortcut{{}, engine::GuiKey::Escape};
        a.insert_resource(std::move(config));
    });
    struct Case {
        // Without a Cancel button Escape gives the OK answer, as the last case expects; with one,
        // Escape means Cancel. Enter means OK in both.
        engine::KeyCode key;
        bool with_cancel;
        std::string_view answer;
    };
    for (const Case& c : {Case{engine::KeyCode::Enter, true, "ok"}, Case{engine::KeyCode::Escape, true, "cancel"},
                          Case{engine::KeyCode::Enter, false, "ok"}, Case{engine::KeyCode::Escape, false, "ok"}}) {
        SCOPED_TRACE(fmt::format("{} {}", engine::key_name(c.key), c.with_cancel ? "OK and Cancel" : "OK alone"));
        // The app is reused for all four cases, and the closing Enter of the previous one logged
        // "older ok".
        app.world().resource_mut<RunActions>()->names.clear();
        // Sent first, so it becomes msgbox_0 and the newest becomes msgbox_1. Its own action name
        // would betray a key that reached both boxes.
        app.send(MessageBoxEvent{.message = "Older", .modal = true, .ok_action = record("older ok")});
        app.send(MessageBoxEvent{.message = "Newest",
                                 .modal = true,
                                 .ok_action = record("ok"),
                                 .cancel_action = c.with_cancel ? std::optional(record("cancel")) : std::nullopt});
        app.frame();
        app.key(c.key);
        // More frames than the answer needs, so that a key passed on late to the older box or to a
        // window below would still be noticed.
        app.frames(4);
        EXPECT_EQ(app.run(), Names{std::string(c.answer)});
        EXPECT_EQ(app.window_rect("msgbox_1").size(), engine::Vec2{0.0f});
        EXPECT_GT(app.window_rect("msgbox_0").width(), 0.0f) << "one key, one box";
        EXPECT_FALSE(app.gui().wants_keyboard_input()) << "the chat line did not take the keyboard";
        EXPECT_FALSE(app.world().resource<UiStateWindows>()->exit_open);
        // A second key press answers the older box, now the newest one, and leaves the screen
        // empty for the next case.
        app.key(engine::KeyCode::Enter);
        app.frames(4);
        EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f});
    }
    // With no modal box up, the keys are the windows' again.
    app.send(MessageBoxEvent{.message = "Plain"});
    // The box is given time to show first, so that Escape really meets an open plain box: the exit
    // window opens and the box stays.
    app.frames(2);
    app.key(engine::KeyCode::Escape);
    app.frames(2);
    EXPECT_TRUE(app.world().resource<UiStateWindows>()->exit_open);
    EXPECT_GT(app.window_rect("msgbox_0").width(), 0.0f);
}

// ImGui remembers a window's position under its ID, and a new box gets the ID of a closed one.
// Unless the box is placed afresh on opening, it would appear where the previous one was dragged.
TEST(UiMessageBox, a_reused_area_id_opens_at_its_own_place_not_where_the_last_box_was_dragged) {
    MessageBoxApp app;
    app.send(MessageBoxEvent{.message = "Drag me"});
    app.frame();
    const engine::Rect first = app.window_rect("msgbox_0");
    // Halfway across the 280-wide box and 10 down, inside its 26-high top piece and clear of text
    // and buttons.
    const engine::Vec2 grip = first.min + engine::Vec2{140.0f, 10.0f};
    app.move(grip);
    // The pointer rests on the box for one frame, so that the press that follows finds the box
    // under it.
    app.frame();
    // Press and release are queued by hand because the move has to happen between them, with the
    // button held for a whole frame.
    app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, true});
    app.frame();
    app.move(grip + engine::Vec2{-100.0f, -80.0f});
    app.frame();
    app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, false});
    app.frame();
    const engine::Rect dragged = app.window_rect("msgbox_0");
    EXPECT_EQ(dragged.min, (first.min + engine::Vec2{-100.0f, -80.0f}));

    // The next event follows the closing click at once, so msgbox_0 is taken again straight after
    // the dragged box.
    app.click(app.button("msgbox_0", 0.5f));
    app.send(MessageBoxEvent{.message = "Next"});
    app.frame();
    EXPECT_EQ(app.window_rect("msgbox_0").min, first.min);
}

// With a step of 20 the thirtieth box would stand 580 from the centred place. For a one-row box
// that puts the lower edge 633.5 below the middle of the screen, so the cascade has to be limited
// to the screen.
TEST(UiMessageBox, a_long_cascade_of_modal_boxes_stays_on_the_screen_so_that_each_can_be_closed) {
    MessageBoxApp app;
    // A server that sends one error after another.
    constexpr int count = 30;
    for (int i = 0; i < count; ++i) {
        app.send(MessageBoxEvent{.message = "Login error: Invalid password", .modal = true});
    }
    app.frame();
    EXPECT_GT(app.window_rect("modal_msgbox").width(), 0.0f);
    const engine::Rect screen = engine::Rect::from_min_size(engine::Vec2{0.0f}, test::window_test_screen);
    for (int i = 0; i < count; ++i) {
        const engine::Rect box = app.window_rect(fmt::format("msgbox_{}", i));
        EXPECT_TRUE(screen.contains(box.min) && screen.contains(box.max)) << i;
    }
    // Closing the newest first, every box's OK is in reach; the modal layer goes with the last.
    for (int i = count - 1; i >= 0; --i) {
        // The order matters: a newer modal box takes the input and may cover the OK of the ones
        // beneath it.
        app.click(app.button(fmt::format("msgbox_{}", i), 0.5f));
        app.frame();
        EXPECT_EQ(app.window_rect(fmt::format("msgbox_{}", i)).size(), engine::Vec2{0.0f}) << i;
    }
    // The modal layer is a window of its own, modal_msgbox, and gets one more frame to go after
    // the last box.
    app.frame();
    EXPECT_EQ(app.window_rect("modal_msgbox").size(), engine::Vec2{0.0f});
}

TEST(UiMessageBox, a_message_taller_than_the_screen_keeps_the_box_and_its_buttons_on_the_screen) {
    MessageBoxApp app;
    // A server notice of a hundred lines: the box holds as many middle pieces as the screen has room
    // for, and the buttons, the only way to close it, stay in reach.
    std::string notice;
    for (int i = 0; i < 100; ++i) {
        notice += fmt::format("Line {} of a long notice from the server\n", i);
    }
    app.send(MessageBoxEvent{
        .message = notice, .modal = true, .ok_action = record("ok"), .cancel_action = record("cancel")});
    app.frame();
    const engine::Rect screen = engine::Rect::from_min_size(engine::Vec2{0.0f}, test::window_test_screen);
    const engine::Rect box = app.window_rect("msgbox_0");
    EXPECT_TRUE(screen.contains(box.min) && screen.contains(box.max)) << box.min.y << " " << box.max.y;
    // Taking off the top and the bottom piece leaves the middle, which must be a multiple of 22
    // even when the screen limits it.
    EXPECT_EQ(std::fmod(box.height() - 26.0f - 59.0f, 22.0f), 0.0f) << "whole middle pieces";
    // Less than one piece short of the screen's height. Together with the check that the box lies
    // within the screen, this fixes the number of pieces at the largest that fits.
    EXPECT_GT(box.height(), test::window_test_screen.y - 22.0f) << "as tall as fits";
    // The rest of the text is a turn of the wheel away.
    EXPECT_EQ(app.text_scroll("msgbox_0"), 0.0f);
    // The wheel acts on the window under the pointer, so the pointer is put over the text first.
    app.move(box.center());
    app.frame();
    // A negative vertical amount moves towards the end of the text, which raises the scroll
    // position above 0.
    app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(engine::GuiScroll{engine::Vec2{0.0f, -3.0f}});
    app.frames(2);
    EXPECT_GT(app.text_scroll("msgbox_0"), 0.0f);
    // Clicked after scrolling, to show that the buttons stay in place while the text moves.
    app.click(app.button("msgbox_0", 0.75f));
    app.frames(2);
    EXPECT_EQ(app.run(), Names{"cancel"});
    EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f});
}

TEST(UiMessageBox, the_boxes_of_the_game_close_with_it_and_the_one_telling_why_it_ended_stays) {
    struct Case {
        std::string_view path;
        AppState to;
        bool connection_lost;
    };
    for (const Case& c : {Case{"logout", AppState::GameLogin, false},
                          Case{"back to character select", AppState::GameCharacterSelect, false},
                          Case{"connection lost", AppState::GameLogin, true}}) {
        SCOPED_TRACE(c.path);
        // Each case gets an app of its own, started in the game state, because leaving the game
        // cannot be undone within one app.
        MessageBoxApp app([](engine::TestApp& a) {
            vosk_testing_game::add_game_message_handling(a, vosk_testing_game::sample_game_data(), AppState::Game);
        });
        test::ServerEnd server = test::connect<GameConnection>(app);
        // A server notice of four lines, modal, and a question of a store.
        app.send(MessageBoxEvent{.message = "Notice\nof\nfour\nlines", .modal = true});
        // Both actions are recorded, so closing this box by answering it either way would leave a
        // name in the log.
        app.send(MessageBoxEvent{.message = "Buy?", .ok_action = record("ok"), .cancel_action = record("cancel")});
        app.frame();
        const float one_row = 26.0f + 22.0f + 59.0f;
        // Needed for the last check: the notice is taller than one row, so a one-row msgbox_0
        // later on can only be a new box.
        ASSERT_GT(app.window_rect("msgbox_0").height(), one_row);
        ASSERT_GT(app.window_rect("msgbox_1").height(), 0.0f);

        if (c.connection_lost) {
            // The client is not told to change state here; it has to notice the closed connection
            // and go to the login by itself.
            server.close();
        } else {
            app.world().resource_mut<engine::Pending<AppState>>()->set(c.to);
        }
        app.frames(2);
        ASSERT_EQ(app.world().resource<engine::Current<AppState>>()->get(), c.to);
        EXPECT_EQ(app.window_rect("msgbox_1").size(), engine::Vec2{0.0f});
        // Would be taken if the error box had opened while the two game boxes still held their
        // numbers.
        EXPECT_EQ(app.window_rect("msgbox_2").size(), engine::Vec2{0.0f});
        EXPECT_TRUE(app.run().empty()) << "neither answer was given";
        if (c.connection_lost) {
            // "Game server error: connection lost", one row, modal.
            EXPECT_EQ(app.window_rect("msgbox_0").height(), one_row);
            EXPECT_GT(app.window_rect("modal_msgbox").width(), 0.0f);
        } else {
            // On an ordinary way out nothing is left, not even the modal layer, which would go on
            // blocking the windows below.
            EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f});
            EXPECT_EQ(app.window_rect("modal_msgbox").size(), engine::Vec2{0.0f}) << "the login form takes clicks";
        }
    }
}

} // namespace
} // namespace vosk_client
