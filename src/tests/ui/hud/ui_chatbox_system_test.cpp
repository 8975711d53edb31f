/*
 * Checks the chat box at two levels: its functions for text, colour and history are called
 * directly, and the window is driven through a GUI app with scripted keys and clicks. Incoming
 * lines are posted as events and read back as the colours of the drawn glyphs. Outgoing lines are
 * typed, submitted with Enter and read from the client end of a channel that stands in for the
 * game connection. Window tests need some frames after each input before its effect can be
 * checked.
 */
#include "src/ui/hud/ui_chatbox_system.hpp"

#include <imgui.h>

#include <gtest/gtest.h>

#include "src/tests/ui/window_test_app.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"

namespace vosk_client {
namespace {

using Say = ChatboxEvent::Say;
using Announce = ChatboxEvent::Announce;
using System = ChatboxEvent::System;

constexpr engine::Color32 grey{150, 150, 150, 255};

// A game connection whose client end the test can read or close.
struct TestConnection {
    // Optional, so that a test can drop the receiver and leave the app with a connection whose
    // other end is closed.
    std::optional<engine::Receiver<vosk_game_common::ClientMessage>> client_rx;
    std::optional<engine::Sender<vosk_game_common::ServerMessage>> server_tx;

    // Gives the app a new connection and keeps the opposite ends here. A second call replaces the
    // ends of the first, which lets a test reconnect.
    void connect(engine::App& app) {
        auto [server_tx_, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
        auto [client_tx, client_rx_] = engine::channel<vosk_game_common::ClientMessage>();
        server_tx.emplace(std::move(server_tx_));
        client_rx.emplace(std::move(client_rx_));
        app.insert_resource(GameConnection(std::move(client_tx), std::move(server_rx), login_connection_request()));
        (void)chat_lines(); // the connection request
    }
    // The chat messages sent since the last call.
    std::vector<std::string> chat_lines() {
        std::vector<std::string> lines;
        // Takes what is waiting without blocking, and discards messages of other kinds. connect()
        // must have been called, and the receiver not reset.
        while (auto m = client_rx->try_recv()) {
            if (const auto* chat = std::get_if<vosk_game_common::client_message::Chat>(&m->value)) {
                lines.push_back(chat->text);
            }
        }
        return lines;
    }
};

struct ChatApp : test::WindowTestApp {
    ChatApp() { load(); }
    // Queues the event only; the window shows it after a later frame.
    void post(ChatboxEvent event) { world().resource_mut<engine::Events<ChatboxEvent>>()->send(std::move(event)); }
    // Focus moves to or from the input over several frames, so a few are run before the caller
    // types or checks.
    void enter() {
        key(engine::KeyCode::Enter);
        frames(4);
    }
    // The colours of the history's glyphs in drawing order, each run of one colour once.
    std::vector<engine::Color32> history_colours() {
        std::vector<engine::Color32> runs;
        // The draw data of the last frame, so a caller must run frames after posting.
        const ImDrawData* data = gui().draw_data();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            // Draw lists carry the name of the window that owns them. Matching part of it picks
            // the history's list and keeps the glyphs of the input and buttons out of the result.
            if (list->_OwnerName == nullptr ||
                std::string_view(list->_OwnerName).find("history") == std::string_view::npos) {
                continue;
            }
            for (const ImDrawVert& v : list->VtxBuffer) {
                // ImGui packs red in the lowest byte and alpha in the highest: 0xFF969696 unpacks
                // to 150, 150, 150, 255.
                const engine::Color32 c{
                    static_cast<std::uint8_t>(v.col & 0xFF), static_cast<std::uint8_t>((v.col >> 8) & 0xFF),
                    static_cast<std::uint8_t>((v.col >> 16) & 0xFF), static_cast<std::uint8_t>(v.col >> 24)};
                // A glyph has several vertices of one colour, so repeats are folded. Two lines of
                // the same colour still count as two runs, because a grey time stamp stands
                // between them.
                if (runs.empty() || runs.back() != c) {
                    runs.push_back(c);
                }
            }
        }
        return runs;
    }
};

TEST(UiChatbox, lines_show_in_order_with_their_colours_after_a_grey_time_stamp) {
    ChatApp app;
    app.post(ChatboxEvent{Say{"Aria", "hello"}});
    app.post(ChatboxEvent{ChatboxEvent::Shout{"Bram", "hey"}});
    app.post(ChatboxEvent{ChatboxEvent::Whisper{"Cel", "psst"}});
    app.post(ChatboxEvent{Announce{std::nullopt, "Server restarts soon"}});
    app.post(ChatboxEvent{System{"You earned 10 Zuly"}});
    app.post(ChatboxEvent{ChatboxEvent::Quest{"Quest started"}});
    app.frames(2);
    // Six lines make twelve runs: the stamp's grey, then the line's own colour, in posting order.
    const std::vector<engine::Color32> expected = {grey, {255, 255, 255, 255}, grey, {189, 250, 255, 255},
                                                   grey, {201, 255, 144, 255}, grey, {255, 188, 172, 255},
                                                   grey, {255, 224, 229, 255}, grey, {151, 221, 241, 255}};
    EXPECT_EQ(app.history_colours(), expected);
    EXPECT_EQ(app.window_rect("Chat Box"),
              engine::Rect::from_min_size({0.0f, test::window_test_screen.y - 220.0f}, {400.0f, 220.0f}))
        << "bottom-left corner on the screen's";
}

// The line break is part of the text, and an announcement without a name has no "> " before its
// message.
TEST(UiChatbox, line_texts) {
    const std::vector<std::pair<ChatboxEvent, std::string>> cases = {
        {ChatboxEvent{Say{"Aria", "hi"}}, "Aria> hi\n"},
        {ChatboxEvent{Announce{"GM", "maintenance"}}, "GM> maintenance\n"},
        {ChatboxEvent{Announce{std::nullopt, "maintenance"}}, "maintenance\n"},
        {ChatboxEvent{ChatboxEvent::Quest{"done"}}, "done\n"},
    };
    for (const auto& [event, text] : cases) {
        EXPECT_EQ(chat_line(event).first, text);
    }
}

// The texts of the held sections.
std::vector<std::string> shown(const UiStateChatbox& state) {
    std::vector<std::string> texts;
    // Sections are byte ranges into one shared text, with `end` exclusive. Reading them this way
    // also shows whether their offsets still fit after the text has been cut.
    for (const ChatSection& s : state.history.sections) {
        texts.push_back(state.history.text.substr(s.start, s.end - s.start));
    }
    return texts;
}

TEST(UiChatbox, the_history_keeps_100_sections_and_cuts_its_text_every_100_dropped) {
    UiStateChatbox state;
    // Each line adds two sections, its time stamp and its text, so 50 lines fill the history to
    // exactly 100 without a drop.
    for (int i = 0; i < 50; ++i) {
        add_chat_line(state, ChatboxEvent{System{fmt::format("line {}", i)}}, "12:00:00");
    }
    ASSERT_EQ(state.history.sections.size(), 100u);
    add_chat_line(state, ChatboxEvent{System{"line 50"}}, "12:00:01");
    EXPECT_EQ(state.history.sections.size(), 101u) << "the 51st line drops only the first time stamp";
    EXPECT_EQ(state.removed_sections, 1u);
    EXPECT_EQ(shown(state).front(), "line 0\n");

    // These 49 lines drop two sections each: 1 + 49 × 2 = 99, one short of the cut.
    for (int i = 51; i < 100; ++i) {
        add_chat_line(state, ChatboxEvent{System{fmt::format("line {}", i)}}, "12:00:02");
    }
    EXPECT_EQ(state.removed_sections, 99u);
    // The expected view is worked out from the state before the cut: two sections leave at the
    // front and the new stamp and line join at the end.
    std::vector<std::string> expected = shown(state);
    expected.erase(expected.begin(), expected.begin() + 2);
    expected.push_back("[12:00:03] ");
    expected.push_back("line 100\n");
    add_chat_line(state, ChatboxEvent{System{"line 100"}}, "12:00:03");
    EXPECT_EQ(shown(state), expected) << "the cut leaves the shown text as it was";
    EXPECT_EQ(state.removed_sections, 1u) << "cut at the 100th drop, then one more";
    EXPECT_EQ(state.history.sections.front().start, std::string_view("[12:00:01] ").size())
        << "only the section dropped after the cut is still in the text";
}

TEST(UiChatbox, enter_focuses_the_input_then_sends_the_line_once_unchanged) {
    ChatApp app;
    TestConnection connection;
    connection.connect(app);
    app.enter();
    EXPECT_TRUE(app.gui().wants_keyboard_input());
    app.type("!hello /world");
    app.frame();
    app.enter();
    EXPECT_EQ(connection.chat_lines(), std::vector<std::string>{"!hello /world"});
    EXPECT_FALSE(app.gui().wants_keyboard_input());
    // The first press focuses the input again and the second submits it while empty.
    app.enter();
    app.enter(); // an empty line sends nothing
    EXPECT_TRUE(connection.chat_lines().empty());
}

TEST(UiChatbox, the_input_holds_no_more_than_one_chat_packet_carries) {
    // The limit counts bytes, not characters.
    constexpr std::size_t most = vosk_network_zarn::max_chat_text_bytes;
    // Typed past the end; and a two-byte character across the end, which is left out whole, where
    // a one-byte one after it still fits.
    struct Case {
        std::string typed;
        std::string sent;
    };
    // In the second case `most` - 1 bytes are taken, so the two-byte character would end one past
    // the limit and is refused. The first "c" then fills the last byte and the second is refused
    // too.
    for (const auto& [typed, kept] :
         {Case{std::string(most + 50, 'a'), std::string(most, 'a')},
          Case{std::string(most - 1, 'b') + "\u00e9cc", std::string(most - 1, 'b') + "c"}}) {
        ChatApp app;
        TestConnection connection;
        connection.connect(app);
        app.enter();
        app.type(typed);
        app.frame();
        app.enter();
        const std::vector<std::string> sent = connection.chat_lines();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], kept);
        // Ties the input's limit to the packet's: a line of full length must still be writable.
        EXPECT_TRUE(vosk_network_zarn::PacketClientChat{sent[0]}.write()) << "the packet takes it";
    }
}

TEST(UiChatbox, a_line_stays_in_the_input_without_a_connection_or_when_it_has_closed) {
    ChatApp app;
    TestConnection connection;
    connection.connect(app);
    // The connection resource is still there, but a send through it now fails. This differs from
    // having no resource, which is tried next.
    connection.client_rx.reset(); // the connection task has ended
    app.enter();
    app.type("keep me");
    app.frame();
    app.enter();
    (void)app.world().remove_resource<GameConnection>();
    // Two presses ensure that one of them submits, whether or not the input still has focus after
    // the failed send.
    app.enter();
    app.enter();

    connection.connect(app);
    app.enter();
    app.enter();
    // The line arrives once, so neither failed attempt cleared it or queued a copy.
    EXPECT_EQ(connection.chat_lines(), std::vector<std::string>{"keep me"});
}

TEST(UiChatbox, the_whisper_button_puts_its_prefix_in_the_input_and_colours_it) {
    ChatApp app;
    TestConnection connection;
    connection.connect(app);
    app.enter();
    app.type("typed");
    app.frame();
    const engine::Vec2 origin = app.window_rect("Chat Box").min;
    // The click lands 77 right of and 210 below the window's corner, measured from the window so
    // that its place on the screen doesn't matter.
    app.click(origin + engine::Vec2{4.0f + 50.0f + 23.0f, 202.0f + 8.0f}); // button 52
    EXPECT_EQ(chat_input_color("@"), (engine::Color32{201, 255, 144, 255}));
    app.enter();
    app.type("Bram hi");
    app.frame();
    app.enter();
    // The earlier "typed" is missing from the sent line: the button replaces the input's text with
    // the prefix and doesn't insert it in front.
    EXPECT_EQ(connection.chat_lines(), std::vector<std::string>{"@Bram hi"});
}

TEST(UiChatbox, input_colours_by_first_character) {
    // Only a leading character counts, so "a!" stays white, as do an empty input and one that
    // starts with a multi-byte character.
    const std::vector<std::pair<std::string_view, engine::Color32>> cases = {
        {"", {255, 255, 255, 255}},
        {"!a", {189, 250, 255, 255}},
        {"@a", {201, 255, 144, 255}},
        {"#a", {255, 237, 140, 255}},
        {"&a", {255, 228, 122, 255}},
        {"~a", {255, 228, 122, 255}},
        {"\xEC\x95\x88", {255, 255, 255, 255}},
        {"a!", {255, 255, 255, 255}},
    };
    for (const auto& [text, colour] : cases) {
        EXPECT_EQ(chat_input_color(text), colour) << text;
    }
}

} // namespace
} // namespace vosk_client
