// The login form and the server list as a player uses them: scripted typing and clicks on the
// generated layouts, through the whole login against fake login and world servers, and the rules
// of the two windows (empty fields, the remembered user name, the server list's confirm and
// cancel).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/events/message_box_event.hpp"
#include "src/resources/character_list.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/systems/login/login_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "testing/servers/fake_login_server.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"

namespace vosk_client {
namespace {

using vosk_testing_servers::FakeServer;
using vosk_testing_servers::FakeSession;
using vosk_testing_servers::ServerThread;

// Points on the generated layouts at 1024 × 768: the login form stands at (624, 100), the server
// list at (704, 100). A list row takes clicks on its text only.
constexpr engine::Vec2 username_field{814, 169};
// Both fields lie on one vertical line, so x stays at 814 and y moves 30 down from the user name.
constexpr engine::Vec2 password_field{814, 199};
constexpr engine::Vec2 remember_box{662, 232};
constexpr engine::Vec2 login_button{724, 272};
constexpr engine::Vec2 login_confirm_button{784, 372};
constexpr engine::Vec2 server_cancel_button{884, 372};
// Rows count from 0 and stand 18 apart: row 1 is clicked at (732, 165).
constexpr engine::Vec2 world_server_row(int r) {
    return {732, 147 + 18.0f * static_cast<float>(r)};
}
// The same spacing, with the first channel at y 267, so row 1 is at (732, 285).
constexpr engine::Vec2 channel_row(int r) {
    return {732, 267 + 18.0f * static_cast<float>(r)};
}

// A login screen in a headless app, ready for input once constructed. The setup runs before the
// login screen is added, so what it inserts is there first. The last two fields of the server
// configuration fill in the form's user name and password; left empty, the form starts empty.
struct LoginWindows {
    explicit LoginWindows(const std::function<void(engine::TestApp&)>& setup,
                          ServerConfiguration server = {"127.0.0.1", "29000", "", ""})
        : app(
              [&](engine::TestApp& a) {
                  // Tests without a setup pass {}, which makes an empty std::function, and calling
                  // that would throw.
                  if (setup) {
                      setup(a);
                  }
                  test::add_login_screen(a, server);
              },
              AppState::GameLogin) {
        app.load();
        app.frames(2); // the form's first frame measures it; the user name field has the keyboard after
    }

    // Gives a copy, or nullopt when the resource is absent, so a comparison with a state fails
    // instead of reading through null.
    std::optional<LoginState> login_state() {
        const LoginState* s = app.world().resource<LoginState>();
        return s != nullptr ? std::optional(*s) : std::nullopt;
    }
    // The login events in the order they were sent. Tests compare the whole list, so a login sent
    // twice fails them as well as a missing one.
    std::vector<LoginEvent>& logins() { return app.world().resource_mut<test::Seen<LoginEvent>>()->events; }
    // Enter, and the frames until a field asked to take the keyboard has it.
    void enter() {
        app.key(engine::KeyCode::Enter);
        app.frames(3);
    }
    // Runs frames until `done` holds, waiting for the network thread between them.
    bool until(const std::function<bool()>& done) {
        // The steady clock keeps a change of the system time from cutting the wait short or
        // stretching it.
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (std::chrono::steady_clock::now() < deadline) {
            // The frame comes before the check, so a condition is tested only after the app had a
            // chance to act on what the network thread delivered.
            app.frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    test::WindowTestApp app;
};

TEST(UiLoginWindows, typing_an_account_and_picking_a_server_and_channel_reach_the_character_list) {
    // Locals go in reverse order: the server threads first, then the app, the fake servers and
    // last this runner, whose sender the app was given.
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    FakeServer login(keys, std::nullopt);
    FakeServer world(keys, test::world_seed);
    // Both server scripts get this one value, so what the login server hands over at the join
    // agrees with what the world server's script is given, including the port it really listens
    // on.
    const vosk_testing_servers::WorldHandover handover{world.port(), 0xC0FFEE, test::world_seed};
    LoginWindows w(
        [&](engine::TestApp& a) {
            testing::add_network_thread(a, *thread.sender, keys);
            test::add_character_list_request(a);
        },
        ServerConfiguration{"127.0.0.1", std::to_string(login.port()), "", ""});
    ServerThread login_server(login, [&](FakeSession& s) {
        // The steps run in the order of the conversation. The 9 and 1 of the join are the ids that
        // the clicks on the second server and its second channel have to produce further down.
        return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(test::account),
                                                          vosk_testing_servers::server_list_steps(test::offer),
                                                          vosk_testing_servers::join_steps(9, 1, handover)}));
    });
    ServerThread world_server(world, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::world_steps(handover, test::account.password, test::characters()));
    });

    // The empty form has the keyboard on the user name.
    w.app.type(test::account.username);
    // A frame takes the typed text in while its field still has the keyboard; the click that
    // follows moves the keyboard on.
    w.app.frame();
    w.app.click(password_field);
    w.app.type(test::account.password);
    w.app.frame();
    w.app.click(login_button);
    ASSERT_TRUE(w.until([&] { return w.login_state() == LoginState::ServerSelect; }));
    // The state alone is not enough to go on: the channel row clicked below needs both channels of
    // the second world server.
    ASSERT_TRUE(w.until([&] {
        const ServerList* list = w.app.world().resource<ServerList>();
        return list != nullptr && list->world_servers[1].game_servers.size() == 2;
    }));
    w.app.frames(2);
    // The server goes first, because the channels to choose from belong to the chosen server. Both
    // clicks are on index 1, away from the first rows that Enter would take by default.
    w.app.click(world_server_row(1));
    w.app.click(channel_row(1));
    w.app.click(login_confirm_button);
    // GoogleTest evaluates the streamed message only on a failure, so a run that goes well first
    // calls finish() at the end of the test.
    ASSERT_TRUE(w.until([&] { return w.app.world().contains_resource<CharacterList>(); }))
        << vosk_testing_servers::outcome(login_server.finish()) << " / "
        << vosk_testing_servers::outcome(world_server.finish());
    EXPECT_EQ(w.app.world().resource<engine::Current<AppState>>()->get(), AppState::GameCharacterSelect);
    EXPECT_EQ(w.app.world().resource<CharacterList>()->characters, test::characters());
    // Exactly one login and one selection, in this order: a click handled twice would add an
    // event.
    EXPECT_EQ(w.logins(), (std::vector<LoginEvent>{{LoginEvent::Login{test::account.username, test::account.password}},
                                                   {LoginEvent::SelectServer{9, 1}}}));
    EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(world_server.finish()), "played");
    // The password went through the form and the network code, and none of the log lines may quote
    // it.
    for (const auto& line : w.app.logs().lines()) {
        EXPECT_EQ(line.text.find(test::account.password), std::string::npos) << line.text;
    }
}

TEST(UiLoginWindows, empty_fields_move_the_keyboard_to_the_first_one_instead_of_logging_in) {
    LoginWindows w({});
    // With both fields empty the keyboard stays on the user name, which is why the text typed next
    // lands there.
    w.enter();
    EXPECT_TRUE(w.logins().empty());
    w.app.type("bob");
    w.app.frame();
    w.enter(); // the password is still empty: the keyboard moves there
    EXPECT_TRUE(w.logins().empty());
    w.app.type("pw");
    w.app.frame();
    w.enter();
    EXPECT_EQ(w.logins(), (std::vector<LoginEvent>{{LoginEvent::Login{"bob", "pw"}}}));
    EXPECT_EQ(w.login_state(), LoginState::Input) << "no connection came, so the form is back";
}

TEST(UiLoginWindows, the_user_name_holds_no_more_than_the_login_request_carries) {
    // A longer request would be refused by the connection and leave the form logging in for ever.
    LoginWindows w({});
    // Fifty characters more than a whole payload, so it is the field's limit that decides the
    // length and not the text.
    w.app.type(std::string(vosk_network_zarn::wire::max_payload_size + 50, 'a'));
    w.app.frame();
    w.app.click(password_field);
    w.app.type("pw");
    w.app.frame();
    w.app.click(login_button);
    ASSERT_EQ(w.logins().size(), 1u);
    const auto& login = std::get<LoginEvent::Login>(w.logins()[0].value);
    EXPECT_EQ(login.username.size(), vosk_network_zarn::login_client_packets::max_username_bytes);
    // Builds the real request from the name the field kept, beside a 32-character first field.
    // This ties the field's limit to the frame size: raising max_username_bytes too far fails
    // here.
    const vosk_network_common::Packet packet =
        vosk_network_zarn::login_client_packets::PacketClientLoginRequest{std::string(32, '0'), login.username}.write();
    EXPECT_LE(packet.payload().size(), vosk_network_zarn::wire::max_payload_size) << "one frame takes it";
}

TEST(UiLoginWindows, the_remembered_user_name_is_stored_and_saved_unless_auto_login_is_configured) {
    // One turn: whether auto login is configured, whether the box is unticked, the user name the
    // configuration must hold afterwards and how often it must be saved.
    struct Case {
        bool auto_login;
        bool untick;
        std::string stored;
        int saves;
    };
    // Unticking clears the name and saves once. A ticked box with the same name changes nothing,
    // so nothing is saved. With auto login on, even an unticked box leaves the stored name alone.
    for (const Case& c : {Case{false, true, "", 1}, Case{false, false, "carol", 0}, Case{true, true, "carol", 0}}) {
        int saves = 0;
        std::string saved_username;
        LoginWindows w(
            [&](engine::TestApp& a) {
                Config config;
                config.account.username = "carol";
                config.auto_login.enabled = c.auto_login;
                a.insert_resource(std::move(config));
                // The saver writes to the two locals by reference; they are declared before the
                // window, so they outlive the app that holds the saver.
                a.insert_resource(ConfigSaver{[&](const Config& saved) {
                    ++saves;
                    saved_username = saved.account.username;
                }});
            },
            ServerConfiguration{"127.0.0.1", "29000", "carol", "pw"});
        // The box starts ticked here, so one click unticks it.
        if (c.untick) {
            w.app.click(remember_box);
        }
        w.app.click(login_button);
        w.app.frame();
        EXPECT_EQ(w.logins(), (std::vector<LoginEvent>{{LoginEvent::Login{"carol", "pw"}}})) << c.auto_login;
        EXPECT_EQ(w.app.world().resource<Config>()->account.username, c.stored) << c.auto_login;
        EXPECT_EQ(saves, c.saves) << c.auto_login;
        // Without a save there is no saved name to compare.
        if (saves > 0) {
            EXPECT_EQ(saved_username, c.stored);
        }
    }
}

// A refused login shows a modal box over the form. Enter and Escape answer the box and nothing
// behind it: neither sends the form's login again.
TEST(UiLoginWindows, a_modal_error_box_takes_enter_and_escape_from_the_form_behind_it) {
    LoginWindows w({});
    w.app.type("bob");
    w.app.frame();
    w.enter(); // the keyboard moves to the password
    w.app.type("pw");
    w.app.frame();
    // The second turn types nothing: it relies on the form having kept both texts, and on Enter
    // logging in again once the box is gone.
    for (const engine::KeyCode key : {engine::KeyCode::Enter, engine::KeyCode::Escape}) {
        SCOPED_TRACE(engine::key_name(key));
        // One frame only. Without a connection the form soon returns to Input, and the test has to
        // connect while it still waits for the server list.
        w.app.key(engine::KeyCode::Enter);
        w.app.frame();
        ASSERT_EQ(w.login_state(), LoginState::WaitServerList);
        test::ServerEnd login = test::connect<LoginConnection>(w.app);
        login.send({vosk_game_common::server_message::LoginError{vosk_game_common::LoginError::InvalidPassword}});
        w.app.frames(3);
        ASSERT_GT(w.app.window_rect("msgbox_0").width(), 0.0f);
        ASSERT_EQ(w.login_state(), LoginState::Input);
        // Counted after the refusal and before the key, so a login that slips through to the form
        // shows as one more.
        const std::size_t logins = w.logins().size();
        w.app.key(key);
        w.app.frames(3);
        // A window that is not shown has an empty rectangle, so a zero size means the box closed.
        EXPECT_EQ(w.app.window_rect("msgbox_0").size(), engine::Vec2{0.0f}) << "the box took the key";
        EXPECT_EQ(w.logins().size(), logins);
    }
}

// A login screen put straight on the server list, without playing the login: it connects a fake
// server end, inserts a list and sets the state by hand. The server end is a member, so it lasts
// as long as the screen.
struct ServerSelectScreen : LoginWindows {
    ServerSelectScreen() : LoginWindows({}) {
        login_end = test::connect<LoginConnection>(app);
        // Aster has id 7 and channels 0 and 1, Brook has id 9 and channel 0. The first rows
        // therefore stand for SelectServer{7, 0}.
        app.world().insert_resource(
            ServerList{{{"@Aster", {{"Aster-1", 0}, {"Aster-2", 1}}, 7}, {"@@Brook", {{"Brook-1", 0}}, 9}},
                       std::nullopt,
                       std::nullopt});
        *app.world().resource_mut<LoginState>() = LoginState::ServerSelect;
        app.frames(2);
    }
    test::ServerEnd login_end;
};

TEST(UiLoginWindows, enter_on_the_server_list_joins_the_first_rows_and_cancel_wins_over_enter) {
    {
        ServerSelectScreen s;
        s.enter();
        EXPECT_EQ(s.logins(), (std::vector<LoginEvent>{{LoginEvent::SelectServer{7, 0}}}));
    }
    {
        // The button counts as clicked on release. The press gets a frame of its own, then the
        // release and Enter are queued for the same frame, so cancel and confirm meet there.
        ServerSelectScreen s;
        s.app.move(server_cancel_button);
        s.app.frame();
        s.app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
            engine::GuiPointerButton{engine::MouseButton::Left, true});
        s.app.frame();
        s.app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
            engine::GuiPointerButton{engine::MouseButton::Left, false});
        s.app.key(engine::KeyCode::Enter);
        s.app.frame();
        s.app.frame();
        // Cancel drops the connection and goes back to the form, and the Enter of the same frame
        // sends no selection.
        EXPECT_TRUE(s.logins().empty());
        EXPECT_FALSE(s.app.world().contains_resource<LoginConnection>());
        EXPECT_EQ(s.login_state(), LoginState::Input);
    }
}

} // namespace
} // namespace vosk_client
