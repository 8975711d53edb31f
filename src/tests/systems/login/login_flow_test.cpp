// The login screen's systems frame by frame, with the servers' ends of the connections held by the
// test: the steps of the screen, the login and server requests, the login and world servers'
// replies, every error path back to the form, and automatic login.

#include <algorithm>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/render/components.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/free_camera.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/systems/login/login_system.hpp"
#include "src/tests/systems/login/login_test_world.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
using test::LoginWorld;
using test::ServerEnd;
using vosk_game_common::ClientMessage;
using vosk_game_common::Password;
using vosk_game_common::ServerMessage;

using test::flow_account;

// The whole text has to be a number that fits 16 bits, with at most one leading plus; otherwise
// the default port is used. So 65535 is kept while 65536 gives 29000, and "29001a" is rejected as
// a whole instead of being read as 29001. Zero counts as a valid number and does not trigger the
// default.
TEST(LoginPort, reads_decimal_digits_with_an_optional_plus_and_falls_back_to_29000) {
    const std::pair<std::string_view, std::uint16_t> cases[] = {
        {"29000", 29000},  {"+29001", 29001}, {"0", 0},          {"65535", 65535},
        {"", 29000},       {"+", 29000},      {"-29001", 29000}, {"65536", 29000},
        {"29001a", 29000}, {" 29001", 29000}, {"++1", 29000},    {"99999999999999999999", 29000},
    };
    for (const auto& [text, port] : cases) {
        EXPECT_EQ(login_port(text), port) << '"' << text << '"';
    }
}

// The world is filled with what an earlier session could leave behind, an account, a world
// connection and a free camera, and one frame on the login screen has to clear it all.
TEST(LoginFlow, entering_the_login_screen_resets_it_and_shows_the_title_zone_with_its_camera_motion) {
    LoginWorld w;
    w.world().insert_resource(Account{flow_account});
    ServerEnd world_end = test::connect<WorldConnection>(w.app);
    const engine::Entity camera = w.world().spawn(engine::Camera3DTag{}, FreeCamera{});
    w.frame();
    EXPECT_EQ(w.login_state(), LoginState::Input);
    EXPECT_FALSE(w.has<Account>());
    EXPECT_FALSE(w.has<WorldConnection>());
    EXPECT_FALSE(w.world().get<FreeCamera>(camera));
    // The same camera entity is kept and its free movement is replaced by the animation, so the
    // two don't both drive it.
    ASSERT_TRUE(w.world().get<CameraAnimation>(camera));
    // An ASSERT, because the next lines index the first element.
    ASSERT_EQ(w.seen<LoadZoneEvent>().size(), 1u);
    EXPECT_EQ(w.seen<LoadZoneEvent>()[0].id, vosk_data::ZoneId(4));
    EXPECT_TRUE(w.seen<LoadZoneEvent>()[0].despawn_other_zones);
}

TEST(LoginFlow, a_login_stores_the_account_and_asks_for_the_login_connection_once) {
    // One port text that parses and one that does not: "-5" has to lead to 29000, which shows that
    // the connection request goes through the same fallback as `login_port`.
    for (const auto& [port_text, port] : {std::pair{"+29001", 29001}, std::pair{"-5", 29000}}) {
        LoginWorld w;
        w.world().insert_resource(ServerConfiguration{"10.0.0.5", port_text, "", ""});
        w.frame();
        // The list of a session whose connection was cancelled is not offered for the new login.
        w.world().insert_resource(ServerList{{{"Stale", {{"One", 0}}, 7}}, 7, 0});
        w.send({LoginEvent::Login{flow_account.username, flow_account.password}});
        // Both logins are queued for the same frame. The first moves the screen on from Input, so
        // the second must neither replace the account nor ask for another connection, as the
        // checks below confirm.
        w.send({LoginEvent::Login{"mallory", "other"}}); // the state is no longer Input
        w.frame();
        EXPECT_FALSE(w.has<ServerList>());
        EXPECT_EQ(w.login_state(), LoginState::WaitServerList);
        ASSERT_TRUE(w.has<Account>());
        EXPECT_EQ(*w.world().resource<Account>(), flow_account);
        ASSERT_EQ(w.seen<NetworkEvent>().size(), 1u);
        // `std::get` throws if the event holds another alternative, so this also checks that a
        // login connection was asked for.
        const auto& connect = std::get<NetworkEvent::ConnectLogin>(w.seen<NetworkEvent>()[0].value);
        EXPECT_EQ(connect.ip, "10.0.0.5");
        EXPECT_EQ(connect.port, port);

        // The connection the network side opens keeps the screen waiting; without one it is the form.
        ServerEnd login_end = test::connect<LoginConnection>(w.app);
        w.frame();
        EXPECT_EQ(w.login_state(), LoginState::WaitServerList);
        // Stands for the network side dropping the connection. The waiting state depends on the
        // resource being present, and one frame without it brings the form back.
        w.world().remove_resource<LoginConnection>();
        w.frame();
        EXPECT_EQ(w.login_state(), LoginState::Input);
    }
}

// The first half makes a choice without a connection or a list, the second with both. Without a
// connection JoiningServer lasts a single frame; with one the screen stays there.
TEST(LoginFlow, a_server_choice_is_remembered_sent_and_waits_for_the_world_server) {
    LoginWorld w;
    w.frame();
    w.send({LoginEvent::SelectServer{7, 1}}); // no connection: back to the form in the next frame
    w.frame();
    EXPECT_EQ(w.login_state(), LoginState::JoiningServer);
    w.frame();
    EXPECT_EQ(w.login_state(), LoginState::Input);

    ServerEnd login_end = test::connect<LoginConnection>(w.app);
    // The list has to exist for the choice to be remembered, since the selected ids are stored in
    // it. Both start empty, so the values checked below can come only from the event.
    w.world().insert_resource(ServerList{{{"Aster", {{"One", 1}}, 7}}, std::nullopt, std::nullopt});
    w.send({LoginEvent::SelectServer{7, 1}});
    w.frame();
    EXPECT_EQ(login_end.sent(), (std::vector<ClientMessage>{{cm::JoinServer{7, 1}}}));
    EXPECT_EQ(w.world().resource<ServerList>()->selected_world_server_id, 7u);
    EXPECT_EQ(w.world().resource<ServerList>()->selected_game_server_id, 1u);
    w.frame();
    EXPECT_EQ(w.login_state(), LoginState::JoiningServer);
}

// Walks one login connection through its whole exchange. Each frame reads what the test has sent
// as the server, and `end.sent()` shows the client's answers.
TEST(LoginConnectionSystem, logs_in_lists_the_servers_fills_their_channels_and_hands_over_to_the_world_server) {
    LoginWorld w;
    w.frame();
    // The login comes before the connection because it stores the account, from which the login
    // request is built once the server accepts the connection.
    w.send({LoginEvent::Login{flow_account.username, flow_account.password}});
    w.frame();
    ServerEnd end = test::connect<LoginConnection>(w.app);
    end.send({sm::ConnectionRequestSuccess{1}});
    w.frame();
    EXPECT_EQ(end.sent(),
              (std::vector<ClientMessage>{{cm::LoginRequest{"alice", Password{Password::Plaintext{"s3cret-pw"}}}}}));

    // Three servers are asked for their channels in order; a channel list that comes in the same
    // frame as the server list is kept, one for an unknown server changes nothing.
    end.send({sm::LoginSuccess{{{7, "@Aster"}, {9, "Brook"}, {3, "Cove"}}}});
    // Sent before the client has processed the server list, so the list has to be in place by the
    // time this message is handled within the same frame.
    end.send({sm::ChannelList{9, {{0, "Nine-A"}, {1, "Nine-B"}}}});
    end.send({sm::ChannelList{42, {{0, "Nowhere"}}}});
    w.frame();
    // Server 9 is asked for as well, although its channels came in the same frame. The login
    // request checked earlier is not here, so `sent()` returns just what is new since the last
    // call.
    EXPECT_EQ(end.sent(),
              (std::vector<ClientMessage>{{cm::GetChannelList{7}}, {cm::GetChannelList{9}}, {cm::GetChannelList{3}}}));
    end.send({sm::ChannelList{7, {{0, "Seven"}}}});
    w.frame();
    // Cove was asked for its channels but got no reply, so it stays listed with none. Server 42
    // added no entry, and the names are kept exactly as received, including the leading "@".
    EXPECT_EQ(
        *w.world().resource<ServerList>(),
        (ServerList{{{"@Aster", {{"Seven", 0}}, 7}, {"Brook", {{"Nine-A", 0}, {"Nine-B", 1}}, 9}, {"Cove", {}, 3}},
                    std::nullopt,
                    std::nullopt}));
    EXPECT_EQ(w.login_state(), LoginState::ServerSelect);

    w.send({LoginEvent::SelectServer{9, 1}});
    w.frame();
    EXPECT_EQ(end.sent(), (std::vector<ClientMessage>{{cm::JoinServer{9, 1}}}));
    end.send({sm::JoinServerSuccess{0xDEADBEEF, 0x5EED, "10.0.0.9", 29100}});
    w.frame();
    // The first event is the request for the login connection made at the start, so the one for
    // the world server is at index 1.
    ASSERT_EQ(w.seen<NetworkEvent>().size(), 2u);
    const auto& world = std::get<NetworkEvent::ConnectWorld>(w.seen<NetworkEvent>()[1].value);
    // The token and the seed have different values, so swapping them would be noticed. The
    // password does not come from the handover but from the stored account.
    EXPECT_EQ(
        std::tie(world.ip, world.port, world.packet_codec_seed, world.login_token, world.password),
        std::make_tuple(std::string("10.0.0.9"), std::uint16_t{29100}, 0x5EEDu, 0xDEADBEEFu, flow_account.password));
    EXPECT_TRUE(w.message_boxes().empty());
    // The handover does not leave the login screen by itself; the screen waits here until the
    // world server accepts the connection.
    EXPECT_EQ(w.login_state(), LoginState::JoiningServer);
}

TEST(LoginConnectionSystem, every_error_shows_its_box_ends_the_connection_and_returns_to_the_form) {
    // `replies` are sent in one frame, `close` then drops the server's end, and `with_account` set
    // to false removes the stored account first. Without an account even a successful reply can't
    // be followed up, because its password is missing, and that is reported as a lost connection.
    struct Case {
        std::vector<ServerMessage> replies;
        bool close = false;
        bool with_account = true;
        std::string text;
    };
    const Case cases[] = {
        {{sm::LoginError{vosk_game_common::LoginError::InvalidPassword}}, false, true, "Invalid password"},
        {{sm::LoginError{vosk_game_common::LoginError::InvalidAccount}}, false, true, "Invalid account"},
        {{sm::LoginError{vosk_game_common::LoginError::AlreadyLoggedIn}}, false, true, "Already logged in"},
        {{sm::JoinServerError{vosk_game_common::JoinServerError::InvalidServerId}}, false, true, "Invalid server id"},
        {{sm::JoinServerError{vosk_game_common::JoinServerError::InvalidChannelId}}, false, true, "Invalid channel id"},
        {{sm::ConnectionRequestError{}}, false, true, "connection lost"},
        {{}, true, true, "connection lost"},
        {{sm::ConnectionRequestSuccess{}}, false, false, "connection lost"},
        {{sm::JoinServerSuccess{1, 2, "10.0.0.9", 1}}, false, false, "connection lost"},
        // A hand-over followed by an error in the same frame: the world server is not joined.
        {{sm::JoinServerSuccess{1, 2, "10.0.0.9", 1}, sm::LoginError{vosk_game_common::LoginError::AlreadyLoggedIn}},
         false,
         true,
         "Already logged in"},
        {{sm::JoinServerSuccess{1, 2, "10.0.0.9", 1},
          sm::JoinServerError{vosk_game_common::JoinServerError::InvalidChannelId}},
         false,
         true,
         "Invalid channel id"},
    };
    // Each case gets a world of its own, so boxes, logs and events from one can't satisfy the
    // checks of another.
    for (const Case& c : cases) {
        LoginWorld w;
        w.frame();
        w.send({LoginEvent::Login{flow_account.username, flow_account.password}});
        w.frame();
        ServerEnd end = test::connect<LoginConnection>(w.app);
        // Inserting the list directly skips the server's replies: one frame with it moves the
        // screen on to ServerSelect, where the errors are then tried.
        w.world().insert_resource(ServerList{{{"Aster", {}, 7}}, std::nullopt, std::nullopt});
        w.frame();
        ASSERT_EQ(w.login_state(), LoginState::ServerSelect);
        if (!c.with_account) {
            w.world().remove_resource<Account>();
        }
        for (const auto& reply : c.replies) {
            end.send(reply);
        }
        end.send({sm::LoginSuccess{{{1, "Late"}}}}); // never read: the error ends the drain
        if (c.close) {
            end.close();
        }
        w.frame();
        EXPECT_EQ(w.message_boxes(), std::vector<std::string>{"Login error: " + c.text}) << c.text;
        EXPECT_FALSE(w.has<LoginConnection>()) << c.text;
        EXPECT_FALSE(w.has<ServerList>()) << c.text;
        EXPECT_TRUE(w.app.logs().contains("Login server connection error: " + c.text)) << c.text;
        // Matters most for the cases with a successful join. If the client acted on the handover
        // as soon as it read it, the error right behind it would come too late to stop the request
        // for the world server.
        EXPECT_FALSE(std::ranges::any_of(w.seen<NetworkEvent>(), [](const NetworkEvent& e) {
            return std::holds_alternative<NetworkEvent::ConnectWorld>(e.value);
        })) << c.text;
        // The connection is removed in one frame and the screen notices its absence in the next.
        // The box count after it shows that the error is not reported a second time.
        w.frame();
        EXPECT_EQ(w.login_state(), LoginState::Input) << c.text;
        EXPECT_EQ(w.message_boxes().size(), 1u) << c.text;
    }
}

// Neither message is one the login connection handles here. Each is logged as a warning, and the
// connection survives, unlike with the errors above.
TEST(LoginConnectionSystem, unexpected_messages_are_logged_with_their_secrets_redacted_and_the_connection_stays) {
    LoginWorld w;
    w.frame();
    ServerEnd end = test::connect<LoginConnection>(w.app);
    end.send({sm::ChannelListError{{vosk_game_common::ChannelListError::InvalidServerId{4}}}});
    end.send({sm::SelectCharacterSuccess{0xDEADBEEF, 0x5EED5EED, "10.0.0.9", 1}});
    w.frame();
    EXPECT_TRUE(w.has<LoginConnection>());
    EXPECT_EQ(w.app.logs().count("Received unexpected login server message", spdlog::level::warn), 2u);
    for (const auto& line : w.app.logs().lines()) {
        // The log would print the numbers in decimal, so the search is for 3735928559 and
        // 1592614637 and not for the hexadecimal forms.
        EXPECT_EQ(line.text.find(fmt::format("{}", 0xDEADBEEFu)), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(fmt::format("{}", 0x5EED5EEDu)), std::string::npos) << line.text;
    }
    // Shows that the field was logged with its value replaced. Without this check the search above
    // would also pass if the message's fields were not logged at all.
    EXPECT_TRUE(w.app.logs().contains("login_token: <redacted>"));
}

// Sets the name and leaves the rest at its defaults, so two items made with the same name compare
// equal.
vosk_game_common::CharacterListItem character(std::string name) {
    vosk_game_common::CharacterListItem item;
    item.info.name = std::move(name);
    return item;
}

// On the login screen after a join: the account, the server list with its choice, and a world
// connection.
struct JoinedWorld {
    // The frame has to come first: entering the login screen removes any account and world
    // connection, so whatever was inserted before it would be lost.
    JoinedWorld() {
        w.frame();
        w.world().insert_resource(Account{flow_account});
        w.world().insert_resource(ServerList{{{"Aster", {{"One", 1}}, 7}}, 7, 1});
        login_end = test::connect<LoginConnection>(w.app);
        world_end = test::connect<WorldConnection>(w.app);
    }
    // Declared before both server ends, so it is built first and destroyed after them.
    LoginWorld w;
    ServerEnd login_end;
    ServerEnd world_end;
};

TEST(WorldConnectionSystem, an_accepted_connection_opens_character_selection_with_the_latest_list) {
    JoinedWorld j;
    j.world_end.send({sm::ConnectionRequestSuccess{1}});
    j.w.frame();
    // The first frame reads the acceptance and the second carries out the change of state it asked
    // for.
    j.w.frame();
    EXPECT_EQ(j.w.state(), AppState::GameCharacterSelect);
    EXPECT_FALSE(j.w.has<LoginState>());
    EXPECT_FALSE(j.w.has<LoginConnection>());
    EXPECT_TRUE(j.w.has<Account>());
    // The account and the list outlive the login screen because they are needed later: the
    // password for joining the game, and both for logging in again after a return.
    EXPECT_TRUE(j.w.has<ServerList>());

    j.world_end.send({sm::CharacterList{{character("First")}}});
    // Both lists are read in the same frame and the second replaces the first, so "First" must be
    // gone and not merged in.
    j.world_end.send({sm::CharacterList{{character("Second"), character("Third")}}});
    const vosk_game_common::CharacterDeleteTime delete_time;
    j.world_end.send({sm::CreateCharacterSuccess{2}});
    j.world_end.send({sm::CreateCharacterError{vosk_game_common::CreateCharacterError::AlreadyExists}});
    j.world_end.send({sm::DeleteCharacterStart{"Second", delete_time}});
    j.world_end.send({sm::DeleteCharacterCancel{"Second"}});
    j.world_end.send({sm::DeleteCharacterError{"Third"}});
    // Not handled by this connection: it leaves the list as it is and is counted in the log below.
    j.world_end.send({sm::CharacterListAppend{{character("Ignored")}}});
    j.w.frame();
    EXPECT_EQ(*j.w.world().resource<CharacterList>(), (CharacterList{{character("Second"), character("Third")}}));
    // The events have to come in the order of the messages, with the failures carrying their
    // reason or the character's name.
    EXPECT_EQ(j.w.seen<WorldConnectionEvent>(),
              (std::vector<WorldConnectionEvent>{
                  {WorldConnectionEvent::CharacterCreated{2}},
                  {WorldConnectionEvent::CharacterCreateFailed{vosk_game_common::CreateCharacterError::AlreadyExists}},
                  {WorldConnectionEvent::CharacterDeleteStart{"Second", delete_time}},
                  {WorldConnectionEvent::CharacterDeleteCancel{"Second"}},
                  {WorldConnectionEvent::CharacterDeleteFailed{"Third"}}}));
    EXPECT_EQ(j.w.app.logs().count("Received unexpected world server message: CharacterListAppend"), 1u);

    j.world_end.send({sm::SelectCharacterSuccess{0xBADF00D, 0x600D, "10.0.0.11", 29200}});
    j.w.frame();
    // An ASSERT, because `back()` on an empty vector is undefined behaviour.
    ASSERT_FALSE(j.w.seen<NetworkEvent>().empty());
    const auto& game = std::get<NetworkEvent::ConnectGame>(j.w.seen<NetworkEvent>().back().value);
    EXPECT_EQ(
        std::tie(game.ip, game.port, game.packet_codec_seed, game.login_token, game.password),
        std::make_tuple(std::string("10.0.0.11"), std::uint16_t{29200}, 0x600Du, 0xBADF00Du, flow_account.password));
    EXPECT_TRUE(j.w.message_boxes().empty());
}

// The game session is over with the answer: its connection does not play on at the login screen.
TEST(WorldConnectionSystem, a_return_to_character_selection_logs_in_again_with_the_last_account_and_choice) {
    // Without a server list there is no remembered choice. The automatic login is still set up
    // from the account, but with no server or channel to pick.
    for (const bool with_list : {true, false}) {
        JoinedWorld j;
        if (!with_list) {
            j.w.world().remove_resource<ServerList>();
        }
        const ServerEnd game_end = test::connect<GameConnection>(j.w.app);
        j.world_end.send({sm::ReturnToCharacterSelect{}});
        j.w.frame();
        EXPECT_FALSE(j.w.has<GameConnection>());
        ASSERT_TRUE(j.w.has<AutoLogin>());
        const auto expected_id = [&](std::uint64_t id) { return with_list ? std::optional(id) : std::nullopt; };
        // With the list, the ids are 7 and 1, the selection JoinedWorld stored. The character name
        // is empty in both cases, so the new login stops at character selection and does not go
        // back into the game.
        EXPECT_EQ(*j.w.world().resource<AutoLogin>(),
                  (AutoLogin{"alice", "s3cret-pw", expected_id(7), expected_id(1), std::nullopt}));
        EXPECT_FALSE(j.w.has<ServerList>());
    }
}

// A game connection open at that moment (a join under way, or the game) closes with it, and one
// the world server asked for just before it went is never opened: either would take the client
// from the login form into the game.
TEST(WorldConnectionSystem, a_refused_or_lost_connection_returns_to_the_login_form_with_its_box) {
    enum class End { Refused, Lost, LostAfterSelection };
    // Each case starts from character selection with a game connection open, then ends the world
    // connection in its own way. All three have to look the same to the player.
    for (const End end : {End::Refused, End::Lost, End::LostAfterSelection}) {
        SCOPED_TRACE(static_cast<int>(end));
        JoinedWorld j;
        j.world_end.send({sm::ConnectionRequestSuccess{1}});
        j.w.frame();
        j.w.frame();
        ASSERT_EQ(j.w.state(), AppState::GameCharacterSelect);
        const ServerEnd game_end = test::connect<GameConnection>(j.w.app);
        // Counted before the break, so that a request made because of it shows up as a larger
        // number, whatever had been asked for earlier.
        const std::size_t asked = j.w.seen<NetworkEvent>().size();
        if (end == End::Refused) {
            j.world_end.send({sm::SelectCharacterError{}});
        } else {
            if (end == End::LostAfterSelection) {
                // The selection and the close reach the client in one frame. It must notice the
                // loss before acting on the selection, or it would ask for a game connection with
                // no world connection behind it.
                j.world_end.send({sm::SelectCharacterSuccess{7, 0x600D, "127.0.0.1", 29200}});
            }
            j.world_end.close();
        }
        j.w.frame();
        EXPECT_EQ(j.w.seen<NetworkEvent>().size(), asked) << "a game connection was asked for";
        EXPECT_EQ(j.w.message_boxes(), std::vector<std::string>{"World server error: connection lost"});
        EXPECT_TRUE(j.w.app.logs().contains("World server connection error: connection lost"));
        EXPECT_FALSE(j.w.has<WorldConnection>());
        EXPECT_FALSE(j.w.has<GameConnection>());
        EXPECT_FALSE(j.w.has<ServerList>());
        j.w.frame();
        EXPECT_EQ(j.w.state(), AppState::GameLogin);
        EXPECT_EQ(j.w.login_state(), LoginState::Input);
        // Removed by entering the login screen, so the form starts without the old session's
        // account.
        EXPECT_FALSE(j.w.has<Account>());
    }
}

TEST(AutoLoginSystem, logs_in_then_waits_for_the_configured_channel_and_chooses_it) {
    LoginWorld w;
    w.world().insert_resource(AutoLogin{"alice", "s3cret-pw", 9, 1, std::nullopt});
    w.frame();
    // A second frame, to show that the login is sent once and not again while it waits for the
    // connection.
    w.frame();
    EXPECT_EQ(w.seen<LoginEvent>(), (std::vector<LoginEvent>{{LoginEvent::Login{"alice", "s3cret-pw"}}}));
    ServerEnd end = test::connect<LoginConnection>(w.app);
    // Server 9 is listed without channels, as it is between the server list and its channel reply.
    // Choosing at this point would ask for a channel the client does not know yet.
    w.world().insert_resource(ServerList{{{"Aster", {{"One", 1}}, 7}, {"Brook", {}, 9}}, std::nullopt, std::nullopt});
    w.frame();
    EXPECT_EQ(w.seen<LoginEvent>().size(), 1u) << "server 9's channels have not come yet";
    // Index 1 is Brook, whose id is 9. Its new channels include id 1, the configured one, so the
    // choice can now be made.
    w.world().resource_mut<ServerList>()->world_servers[1].game_servers = {{"A", 0}, {"B", 1}};
    w.frame();
    w.frame();
    EXPECT_EQ(w.seen<LoginEvent>().back(), (LoginEvent{LoginEvent::SelectServer{9, 1}}));
    EXPECT_EQ(w.seen<LoginEvent>().size(), 2u);
}

// A login server lost mid-way ends the automatic login; set again, it logs in from the start
// instead of waiting for a server list at the step where the loss left it.
TEST(AutoLoginSystem, a_lost_login_ends_it_and_a_new_one_starts_from_the_login) {
    LoginWorld w;
    w.world().insert_resource(AutoLogin{"alice", "s3cret-pw", 9, 1, std::nullopt});
    w.frame();
    w.frame();
    ServerEnd end = test::connect<LoginConnection>(w.app);
    end.close();
    w.frame();
    // One frame reads the loss and removes the connection, the next returns the screen to the
    // form.
    w.frame();
    EXPECT_FALSE(w.has<AutoLogin>());
    EXPECT_EQ(w.login_state(), LoginState::Input);
    w.world().insert_resource(AutoLogin{"alice", "s3cret-pw", 9, 1, std::nullopt});
    w.frame();
    w.frame();
    const LoginEvent log_in{LoginEvent::Login{"alice", "s3cret-pw"}};
    // Two logins and no server choice: the second AutoLogin started at its first step, although
    // the first had got past it.
    EXPECT_EQ(w.seen<LoginEvent>(), (std::vector<LoginEvent>{log_in, log_in}));
}

// With nothing configured, a choice is made only when there is no doubt about it. One server with
// channel A alone gives SelectServer{7, 0}; with A and B the automatic login leaves the decision
// to the player.
TEST(AutoLoginSystem, without_a_configured_server_takes_only_a_lone_channel_of_a_lone_server) {
    for (const std::size_t channels : {1u, 2u}) {
        LoginWorld w;
        w.world().insert_resource(AutoLogin{"alice", "s3cret-pw", std::nullopt, std::nullopt, std::nullopt});
        w.frame();
        ServerEnd end = test::connect<LoginConnection>(w.app);
        std::vector<ServerListGameServer> list{{"A", 0}, {"B", 1}};
        // Cuts the two channels down to A for the first pass and leaves both for the second.
        list.resize(channels);
        w.world().insert_resource(ServerList{{{"Aster", list, 7}}, std::nullopt, std::nullopt});
        w.frame();
        w.frame();
        // If nothing was chosen, the last event is still the login, so the comparison is false and
        // `back()` has an element in both passes.
        const bool chosen = w.seen<LoginEvent>().back() == LoginEvent{LoginEvent::SelectServer{7, 0}};
        EXPECT_EQ(chosen, channels == 1) << channels;
    }
}

TEST(AutoLoginSystem, plays_the_named_character_and_ends_when_character_selection_is_left) {
    struct Case {
        std::optional<std::string> name;
        bool plays;
    };
    // The names cover a character that is in the list, one that is not, and no name at all. They
    // decide both whether a character is played and whether the automatic login is finished.
    for (const Case& c : {Case{"Third", true}, Case{"Nobody", false}, Case{std::nullopt, false}}) {
        LoginWorld w;
        w.world().insert_resource(AutoLogin{"alice", "s3cret-pw", 7, 1, c.name});
        w.world().insert_resource(CharacterList{{character("First"), character("Third")}});
        w.frame();
        ServerEnd end = test::connect<LoginConnection>(w.app);
        w.world().insert_resource(ServerList{{{"Aster", {{"One", 1}}, 7}}, std::nullopt, std::nullopt});
        w.frame();
        // The test moves to character selection itself, without a world server; the list it needs
        // was inserted at the start.
        w.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameCharacterSelect);
        w.frame();
        w.frame();
        // The index is the position in the list, so "Third" in second place gives 1. The selection
        // has to come before the play event, which names no character and acts on the selected
        // one.
        const std::vector<CharacterSelectEvent> played{{CharacterSelectEvent::SelectCharacter{1}},
                                                       {CharacterSelectEvent::PlaySelected{}}};
        EXPECT_EQ(w.seen<CharacterSelectEvent>(), c.plays ? played : std::vector<CharacterSelectEvent>{});
        w.world().resource_mut<engine::Pending<AppState>>()->set(AppState::Game);
        w.frame();
        w.frame();
        // Done only once it played or had no name to look for; a name that matches nobody waits.
        EXPECT_EQ(w.has<AutoLogin>(), c.name == "Nobody") << c.name.value_or("(none)");
    }
}

} // namespace
} // namespace vosk_client
