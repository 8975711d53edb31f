/*
 * Tests the number dialog from outside: a request is sent as an event, the keypad is clicked at
 * fixed places in the layout, and the outcome is read from a log. Each request has a name, and its
 * actions write that name to the log through deferred commands, so the log shows which request was
 * answered, how and in what order. The last two tests call the text helpers directly, without an
 * app.
 */
#include "src/ui/shell/ui_number_input_dialog_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/window_test_app.hpp"

namespace vosk_client {
namespace {

// What the actions reported, through the deferred commands.
struct Answers {
    // In the order the commands ran, which is what the tests with several requests compare.
    std::vector<std::string> log;
};

void answer(engine::CommandBuffer& commands, std::string text) {
    commands.push(
        [text = std::move(text)](engine::World& world) { world.resource_mut<Answers>()->log.push_back(text); });
}

// Makes a request whose two answers can be told apart in the log, as "drop ok 50" or "drop
// cancel". Without a maximum the dialog neither caps the number nor shows the maximum button.
NumberInputDialogEvent request(std::string name, std::optional<std::uint64_t> max_value) {
    NumberInputDialogEvent event;
    event.max_value = max_value;
    event.ok_action = [name](engine::CommandBuffer& c, std::uint64_t n) {
        answer(c, fmt::format("{} ok {}", name, n));
    };
    event.cancel_action = [name](engine::CommandBuffer& c) { answer(c, name + " cancel"); };
    return event;
}

struct NumberInputApp : test::WindowTestApp {
    NumberInputApp() : test::WindowTestApp([](engine::TestApp& a) { a.init_resource<Answers>(); }) { load(); }

    void send(NumberInputDialogEvent event) {
        world().resource_mut<engine::Events<NumberInputDialogEvent>>()->send(std::move(event));
    }
    [[nodiscard]] std::vector<std::string> log() { return world().resource<Answers>()->log; }
    // A widget's centre in the generated layout, from the dialog's top-left corner.
    engine::Vec2 at(engine::Vec2 offset) { return window_rect("num_input_dlg").min + offset; }
    // A click, then time for the edit box to take the focus back as it does after each click.
    void press(engine::Vec2 position) {
        click(position);
        frames(3);
    }
    void digit(int d) {
        // The keypad has three columns, 50 apart, and rows 34 apart. Digits 1 to 9 fill cells 0 to
        // 8 and 0 takes cell 10, the middle of the fourth row. So 5 is cell 4, column 1 and row 1,
        // with its centre at (100, 96), and 0 has its centre at (100, 164), between the maximum
        // and remove buttons.
        const int cell = d == 0 ? 10 : d - 1;
        press(at({28.0f + 22.0f + static_cast<float>(cell % 3) * 50.0f,
                  48.0f + 14.0f + static_cast<float>(cell / 3) * 34.0f}));
    }
    void remove_last() { press(at({128.0f + 22.0f, 150.0f + 14.0f})); }
    void maximum() { press(at({28.0f + 22.0f, 150.0f + 14.0f})); }
    void ok() {
        press(at({28.0f + 32.0f, 200.0f + 12.0f}));
        frame(); // the actions' commands apply
    }
    void cancel() {
        press(at({108.0f + 32.0f, 200.0f + 12.0f}));
        frame();
    }
};

using Log = std::vector<std::string>;

// The keys give 75, above the maximum of 50, and 50 is what the action receives.
TEST(UiNumberInput, the_number_is_capped_at_the_maximum) {
    NumberInputApp app;
    app.send(request("drop", 50));
    app.frames(3);
    app.digit(7);
    app.digit(5);
    app.ok();
    EXPECT_EQ(app.log(), Log{"drop ok 50"});
}

TEST(UiNumberInput, without_a_maximum_its_button_is_hidden_and_leading_zeros_go) {
    NumberInputApp app;
    app.send(request("buy", std::nullopt));
    app.frames(3);
    app.maximum(); // hidden: the click lands on the background
    for (int d : {0, 0, 0, 1, 2, 3}) {
        app.digit(d);
    }
    app.ok();
    EXPECT_EQ(app.log(), Log{"buy ok 123"});
}

// The maximum replaces what was entered instead of being appended: 9 becomes 40, and removing the
// last digit leaves 4.
TEST(UiNumberInput, the_maximum_button_and_remove_last) {
    NumberInputApp app;
    app.send(request("sell", 40));
    app.frames(3);
    app.digit(9);
    app.maximum();
    app.remove_last();
    app.ok();
    EXPECT_EQ(app.log(), Log{"sell ok 4"});
}

TEST(UiNumberInput, ok_with_nothing_or_zero_cancels_and_cancel_cancels) {
    NumberInputApp app;
    app.send(request("empty", 10));
    app.frames(3);
    app.ok();
    app.send(request("zero", 10));
    app.frames(3);
    app.digit(0);
    app.ok();
    app.send(request("cancelled", 10));
    app.frames(3);
    app.digit(5);
    app.cancel();
    // A maximum of 0 caps any entry to 0, and OK with 0 counts as a cancel.
    app.send(request("max zero", 0));
    app.frames(3);
    app.digit(5);
    app.ok();
    EXPECT_EQ(app.log(), (Log{"empty cancel", "zero cancel", "cancelled cancel", "max zero cancel"}));
    EXPECT_EQ(app.window_rect("num_input_dlg").size(), engine::Vec2{0.0f});
}

// Both requests are waiting before the first frame. The one replaced must still get its cancel, so
// that whoever asked is not left without an answer.
TEST(UiNumberInput, a_new_request_cancels_the_open_one_and_opens_centred_and_focused) {
    NumberInputApp app;
    app.send(request("first", 10));
    app.send(request("second", 10));
    app.frames(4);
    EXPECT_EQ(app.log(), Log{"first cancel"});
    const engine::Rect shown = app.window_rect("num_input_dlg");
    // The dialog measures 200 by 240.
    EXPECT_EQ(shown.min, (test::window_test_screen - engine::Vec2{200.0f, 240.0f}) * 0.5f);
    EXPECT_TRUE(app.gui().wants_keyboard_input()) << "the edit box has the keyboard";
    app.digit(3);
    app.ok();
    EXPECT_EQ(app.log(), (Log{"first cancel", "second ok 3"}));
}

// A click on the keypad takes the focus from the edit box, which then gets it back. If the caret
// returned to the start the result would be 7421, and if the text came back selected the 7 would
// replace it.
TEST(UiNumberInput, typing_after_the_keypad_continues_at_the_end) {
    NumberInputApp app;
    app.send(request("typed", std::nullopt));
    app.frames(4);
    app.type("42");
    app.frame();
    app.digit(1);
    app.frames(3);
    app.type("7");
    app.frame();
    app.ok();
    EXPECT_EQ(app.log(), Log{"typed ok 4217"});
}

// One leading plus and leading zeros are accepted; other stray characters make the whole text 0.
// The largest 64-bit value still parses, and one more gives 0 instead of wrapping or stopping at
// the limit.
TEST(UiNumberInput, parsing_the_text) {
    const std::vector<std::pair<std::string_view, std::uint64_t>> cases = {
        {"123", 123},
        {"000123", 123},
        {"+12", 12},
        {"", 0},
        {"+", 0},
        {"-5", 0},
        {"1a2", 0},
        {" 12", 0},
        {"++1", 0},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", 0},
        {"99999999999999999999999", 0},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(parse_number_input(text), number) << text;
    }
}

// The text is UTF-8, and the samples end in characters of one, two, three and four bytes. Removing
// a single byte would leave a broken character behind.
TEST(UiNumberInput, remove_last_takes_a_whole_character) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"12", "1"}, {"1\xC3\xA9", "1"}, {"7\xEA\xB0\x80", "7"}, {"\xF0\x9F\x98\x80", ""}};
    // Taken by value, because the call changes the text and the table is const.
    for (auto [text, after] : cases) {
        remove_last_character(text);
        EXPECT_EQ(text, after);
    }
}

} // namespace
} // namespace vosk_client
