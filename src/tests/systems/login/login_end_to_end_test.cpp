// The login screen end to end: the client's login systems and network thread against a scripted
// fake login server and fake world server on 127.0.0.1. Scripted login requests reach the
// character list; each refusal or broken connection shows its box and brings the form back ready
// for the next login.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/systems/login/login_test_world.hpp"
#include "testing/servers/fake_login_server.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace vosk_client {
namespace {

namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
using vosk_testing_servers::Expect;
using vosk_testing_servers::FakeServer;
using vosk_testing_servers::FakeSession;
using vosk_testing_servers::Reply;
using vosk_testing_servers::ScriptStep;
using vosk_testing_servers::ServerThread;

using test::account;
using test::offer;
using test::world_seed;

using test::characters;

// Every test runs one client app against two fake servers that belong to the fixture. A test
// starts a ServerThread per expected session, sends login events, and runs frames until the
// client's resources show the result. Members are built in declaration order, so the network
// thread and the keys exist before the app that takes the thread's sender, and the servers come
// last. Destruction runs the other way, so the thread runner outlives the app. Moving the
// declarations would break both.
struct LoginEndToEnd : ::testing::Test {
    LoginEndToEnd()
        : keys(testing::make_test_keys()), app(*thread.sender, keys), login(keys, std::nullopt),
          world(keys, world_seed) {
        // The configuration carries the port as text, so the number the fake server listens on is
        // converted here. This has to follow the construction of `login`, which supplies the port.
        test::add_login_screen(app, ServerConfiguration{"127.0.0.1", std::to_string(login.port()), "", ""});
        test::add_character_list_request(app);
        // The first frame enters the login screen, so a test body can send its login straight
        // away.
        frame();
    }

    // ASSERT_TRUE leaves the enclosing function with a void return, so it can't be used directly
    // in the constructor or in the bool `until`; this wrapper makes it usable from both. A failed
    // update is recorded as a fatal failure but leaves just this function, and the caller carries
    // on.
    void frame() { ASSERT_TRUE(app.update()); }
    // Runs frames until `done` holds, waiting for the network thread between them.
    bool until(const std::function<bool()>& done) {
        // The steady clock keeps the bound independent of changes to the system time. When the
        // bound passes, the result is false and no failure is recorded here, so callers wrap the
        // call in ASSERT_TRUE.
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (std::chrono::steady_clock::now() < deadline) {
            // The frame comes before the check, so even a condition that already holds costs one
            // frame. Events sent just before the call are therefore seen by the systems before
            // `done` is asked.
            frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The event is queued and nothing reacts to it until a frame runs, so a send is followed by
    // `until` or `frame`.
    void send(LoginEvent event) { app.world().resource_mut<engine::Events<LoginEvent>>()->send(std::move(event)); }
    // The state exists as a resource only on the login screen. Its absence becomes an empty
    // optional, which compares unequal to every LoginState, so tests can compare without checking
    // for null first.
    std::optional<LoginState> login_state() {
        const LoginState* s = app.world().resource<LoginState>();
        return s != nullptr ? std::optional(*s) : std::nullopt;
    }
    AppState state() { return app.world().resource<engine::Current<AppState>>()->get(); }
    // This is a reference to the live list, which grows over the frames until a test clears it. A
    // test that wants to wait for a new box has to start from an empty list.
    const std::vector<std::string>& boxes() { return app.world().resource<test::SeenMessageBoxes>()->texts; }
    // Channels arrive in replies of their own after the server list, so counting the servers would
    // report success too early. The sizes are those `offer` leads to: two world servers, the
    // second with two channels.
    bool channels_listed() {
        const ServerList* list = app.world().resource<ServerList>();
        return list != nullptr && list->world_servers.size() == 2 && list->world_servers[1].game_servers.size() == 2;
    }
    // The seed is the one the fake world server was built with, so the client that receives this
    // handover and the server use the same one. The login script and the world script both take
    // their values from here, which keeps the two in agreement.
    vosk_testing_servers::WorldHandover handover() { return {world.port(), 0xC0FFEE, world_seed}; }

    testing::NetworkThreadRunner thread;
    vosk_network_zarn::PacketCodecKeys keys;
    testing::NetworkApp app;
    FakeServer login;
    FakeServer world;
};

TEST_F(LoginEndToEnd, a_login_and_a_server_choice_reach_the_character_list) {
    // The script runs on the server's own thread while the test thread runs frames. It captures
    // the fixture by reference, and the ServerThread is a local of the test body, so it is gone
    // before the fixture is.
    ServerThread login_server(login, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(account),
                                                          vosk_testing_servers::server_list_steps(offer),
                                                          vosk_testing_servers::join_steps(9, 1, handover())}));
    });
    ServerThread world_server(world, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::world_steps(handover(), account.password, characters()));
    });

    send({LoginEvent::Login{account.username, account.password}});
    ASSERT_TRUE(until([&] { return channels_listed(); }));
    EXPECT_EQ(login_state(), LoginState::ServerSelect);
    // The pair has to be the one given to `join_steps` above, since that script expects a join for
    // server 9 and channel 1.
    send({LoginEvent::SelectServer{9, 1}});
    // gtest evaluates the streamed text only when the assertion fails. On success the two `finish`
    // calls here are skipped, and the scripts' outcomes are collected further down.
    ASSERT_TRUE(until([&] { return app.world().contains_resource<CharacterList>(); }))
        << vosk_testing_servers::outcome(login_server.finish()) << " / "
        << vosk_testing_servers::outcome(world_server.finish());
    EXPECT_EQ(state(), AppState::GameCharacterSelect);
    EXPECT_EQ(app.world().resource<CharacterList>()->characters, characters());
    EXPECT_TRUE(boxes().empty());
    // The client's resources alone would not show that the servers received the requests they
    // expected, so both scripts have to report that they were played through.
    EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(world_server.finish()), "played");
    // The password passes through the login server, the world server and the network thread in
    // this test, so the whole log is searched for it at the end, after both exchanges are over.
    for (const auto& line : app.logs().lines()) {
        EXPECT_EQ(line.text.find(account.password), std::string::npos) << line.text;
    }
}

// A login server that breaks off in one of the ways a player meets, then serves a login that works.
struct BrokenLogin {
    // The name is more than a trace label: the loop compares it with "server full" to decide
    // whether to send a server choice. Renaming that case without changing the comparison would
    // leave its script waiting for a join.
    std::string name;
    // Runs on the server's thread. An error it returns ends up in the server's outcome, where the
    // loop compares it with "played".
    std::function<std::expected<void, std::string>(FakeSession&)> break_off;
    std::string box;
};

// Plays the login up to the point where the server owes its answer. The session stays open, so the
// caller decides how to break it off.
std::expected<void, std::string> log_in(FakeSession& s) {
    return run_script(s, vosk_testing_servers::login_steps(account));
}

TEST_F(LoginEndToEnd, each_refusal_or_broken_connection_shows_its_box_and_the_form_takes_the_next_login) {
    const BrokenLogin cases[] = {
        {"wrong password",
         [](FakeSession& s) {
             return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(account),
                                                               {Reply{vosk_testing_servers::login_refusal(3)}}}));
         },
         "Login error: Invalid password"},
        {"server full",
         [&](FakeSession& s) {
             // The refusal answers the join, not the login, so the server list has to be delivered
             // first. The loop then sends the choice that makes the client ask for a server.
             return run_script(
                 s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(account),
                                                 vosk_testing_servers::server_list_steps(offer),
                                                 {Expect{0x70A}, Reply{vosk_testing_servers::join_refusal(4)}}}));
         },
         "Login error: Invalid server id"},
        {"lost connection",
         [](FakeSession& s) {
             // The script's result is kept before the close, so a login that went wrong is still
             // reported as such and is not hidden by the intended disconnect.
             auto played = log_in(s);
             s.close();
             return played;
         },
         "Login error: connection lost"},
        {"closed mid-frame",
         [](FakeSession& s) {
             auto played = log_in(s);
             if (!played) {
                 return played;
             }
             // The reply that should list the servers is cut short. The client is left with part
             // of a frame when the connection ends, and has to report that like a plain close
             // instead of waiting for the rest.
             return s.send_cut_and_close(lsp::PacketServerLoginReply{0, {{7, "Aster"}}}.write(), 9);
         },
         "Login error: connection lost"},
    };
    // All cases share one app, so each pass has to end as it began: on the form, without a
    // connection and with no boxes recorded.
    for (const BrokenLogin& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this server thread before `next` starts to serve the same
            // FakeServer, so the two don't compete for the client's second connection.
            ServerThread server(login, c.break_off);
            send({LoginEvent::Login{account.username, account.password}});
            if (c.name == "server full") {
                ASSERT_TRUE(until([&] { return channels_listed(); }));
                send({LoginEvent::SelectServer{7, 0}});
            }
            ASSERT_TRUE(until([&] { return !boxes().empty(); }));
            EXPECT_EQ(vosk_testing_servers::outcome(server.finish()), "played");
        }
        // Comparing the whole list also catches a second box for the same failure.
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        // The form may return in a later frame than the box, so the state is waited for and not
        // checked at once.
        ASSERT_TRUE(until([&] { return login_state() == LoginState::Input; }));
        EXPECT_FALSE(app.world().contains_resource<LoginConnection>());
        EXPECT_FALSE(app.world().contains_resource<ServerList>());

        // Nothing is left stuck: the next login gets the server list.
        ServerThread next(login, [](FakeSession& s) {
            return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(account),
                                                              vosk_testing_servers::server_list_steps(offer)}));
        });
        send({LoginEvent::Login{account.username, account.password}});
        ASSERT_TRUE(until([&] { return channels_listed(); }));
        EXPECT_EQ(login_state(), LoginState::ServerSelect);
        EXPECT_EQ(vosk_testing_servers::outcome(next.finish()), "played");
        // Dropping the connection is how the test abandons a login that worked: without one the
        // screen falls back to the form. The next case needs that, because a login event is
        // ignored in any state but Input.
        app.world().remove_resource<LoginConnection>();
        ASSERT_TRUE(until([&] { return login_state() == LoginState::Input; }));
        // Without this the next case would find the old box, and its wait for a box would end
        // before its own server had refused anything.
        app.world().resource_mut<test::SeenMessageBoxes>()->texts.clear();
    }
}

TEST_F(LoginEndToEnd, a_world_server_that_closes_mid_frame_brings_the_login_form_back) {
    ServerThread login_server(login, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(account),
                                                          vosk_testing_servers::server_list_steps(offer),
                                                          vosk_testing_servers::join_steps(9, 1, handover())}));
    });
    ServerThread world_server(world, [&](FakeSession& s) -> std::expected<void, std::string> {
        // The usual steps before the list are still played, so the break comes late in the
        // exchange with the world server, not at its start.
        auto steps = vosk_testing_servers::world_steps(handover(), account.password, characters());
        steps.pop_back(); // the list is cut off instead
        auto played = run_script(s, steps);
        if (!played) {
            return played;
        }
        return s.send_cut_and_close(
            vosk_network_zarn::world_server_packets::PacketServerCharacterList{characters()}.write(), 12);
    });
    send({LoginEvent::Login{account.username, account.password}});
    ASSERT_TRUE(until([&] { return channels_listed(); }));
    send({LoginEvent::SelectServer{9, 1}});
    ASSERT_TRUE(until([&] { return !boxes().empty(); }));
    EXPECT_EQ(boxes(), std::vector<std::string>{"World server error: connection lost"});
    // Both conditions are needed, because the client may already have moved on to character
    // selection, where there is no LoginState. In that case `login_state()` is empty and the wait
    // goes on until the login screen has been entered again.
    ASSERT_TRUE(until([&] { return state() == AppState::GameLogin && login_state() == LoginState::Input; }));
    EXPECT_FALSE(app.world().contains_resource<WorldConnection>());
    EXPECT_FALSE(app.world().contains_resource<LoginConnection>());
    EXPECT_FALSE(app.world().contains_resource<CharacterList>());
    EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(world_server.finish()), "played");
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

// Serves one whole login server session, from the login to the handover for the given server and
// channel. The automatic login test plays it twice, to show that the second login makes the same
// choice as the first.
std::expected<void, std::string> serve_login_and_join(FakeSession& s, std::uint32_t server, std::uint8_t channel,
                                                      const vosk_testing_servers::WorldHandover& world) {
    return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(test::account),
                                                      vosk_testing_servers::server_list_steps(test::offer),
                                                      vosk_testing_servers::join_steps(server, channel, world)}));
}

TEST_F(LoginEndToEnd, automatic_login_reaches_the_character_list_without_input_and_again_after_a_return) {
    // The last field would name a character to play. Left empty, it makes the automatic login stop
    // at the character list.
    app.world().insert_resource(AutoLogin{account.username, account.password, 9, 1, std::nullopt});
    {
        ServerThread login_server(login, [&](FakeSession& s) { return serve_login_and_join(s, 9, 1, handover()); });
        ServerThread world_server(world, [&](FakeSession& s) -> std::expected<void, std::string> {
            auto played = run_script(s, vosk_testing_servers::world_steps(handover(), account.password, characters()));
            if (!played) {
                return played;
            }
            // Once the player is in the game, the world server sends them back to character selection.
            (void)s.receive(); // the test's stand-in for the game server's request
            // This waits for the receive above, so the return is not sent while the client is
            // still at character selection. The test triggers it with a message once the state has
            // moved on.
            return s.send(vosk_testing_servers::return_to_character_select());
        });
        ASSERT_TRUE(until([&] { return app.world().contains_resource<CharacterList>(); }));
        EXPECT_EQ(state(), AppState::GameCharacterSelect);
        EXPECT_TRUE(app.world().contains_resource<AutoLogin>()) << "kept until character selection is left";

        // Entering the game (the game server's part) ends this automatic login.
        app.world().resource_mut<engine::Pending<AppState>>()->set(AppState::Game);
        // The first AutoLogin has to be gone before the return is triggered. Otherwise the second
        // login could not be told apart from the first one simply carrying on.
        ASSERT_TRUE(until([&] { return !app.world().contains_resource<AutoLogin>(); }));
        // The message's content does not matter here. It ends the fake world server's receive,
        // which then sends the return.
        auto sender = app.world().resource<WorldConnection>()->client_message_tx;
        (void)sender.send({vosk_game_common::client_message::GetCharacterList{}});

        // The return logs in again with the same account, server and channel, and stops at the list.
        ServerThread login_again(login, [&](FakeSession& s) { return serve_login_and_join(s, 9, 1, handover()); });
        ServerThread world_again(world, [&](FakeSession& s) {
            return run_script(s, vosk_testing_servers::world_steps(handover(), account.password, characters()));
        });
        // Seeing the login screen first proves that the client went through a new login, and did
        // not just switch back to a character list left from the first one.
        ASSERT_TRUE(until([&] { return state() == AppState::GameLogin; }));
        // The state and the list are checked together because character selection opens when the
        // world server accepts the connection, which is before the list arrives.
        ASSERT_TRUE(until([&] {
            return state() == AppState::GameCharacterSelect && app.world().contains_resource<CharacterList>();
        })) << vosk_testing_servers::outcome(login_again.finish())
            << " / " << vosk_testing_servers::outcome(world_again.finish());
        EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
        EXPECT_EQ(vosk_testing_servers::outcome(world_server.finish()), "played");
        EXPECT_EQ(vosk_testing_servers::outcome(login_again.finish()), "played");
        EXPECT_EQ(vosk_testing_servers::outcome(world_again.finish()), "played");
    }
    EXPECT_TRUE(boxes().empty());
    const LoginEvent log_in{LoginEvent::Login{account.username, account.password}};
    const LoginEvent join{LoginEvent::SelectServer{9, 1}};
    // The record covers the whole test. One login and one choice per round, in this order, shows
    // that no request was repeated and that the second round reused server 9 and channel 1.
    EXPECT_EQ(app.world().resource<test::Seen<LoginEvent>>()->events,
              (std::vector<LoginEvent>{log_in, join, log_in, join}));
}

// The login server's part ends with the handover; one that closes its connection then has not
// failed the login.
TEST_F(LoginEndToEnd, a_login_server_that_closes_once_it_has_handed_over_leaves_no_error_and_keeps_the_choice) {
    ServerThread login_server(login, [&](FakeSession& s) {
        auto played = run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(account),
                                                                 vosk_testing_servers::server_list_steps(offer),
                                                                 vosk_testing_servers::join_steps(9, 1, handover())}));
        // Closes straight after the handover, possibly before the client has finished with the
        // world server, which is the moment at which a lost login connection must not count as an
        // error.
        s.close();
        return played;
    });
    ServerThread world_server(world, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::world_steps(handover(), account.password, characters()));
    });
    send({LoginEvent::Login{account.username, account.password}});
    ASSERT_TRUE(until([&] { return channels_listed(); }));
    send({LoginEvent::SelectServer{9, 1}});
    ASSERT_TRUE(until([&] { return app.world().contains_resource<CharacterList>(); }));
    EXPECT_EQ(state(), AppState::GameCharacterSelect);
    // The streamed `front()` is evaluated only on failure, which means the list has an element by
    // then.
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    // The choice stays for the automatic login after a return to character selection.
    const ServerList* list = app.world().resource<ServerList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selected_world_server_id, 9u);
    EXPECT_EQ(list->selected_game_server_id, 1u);
    EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(world_server.finish()), "played");
}

// The form holds a typed user name to what the login request carries, but an automatic login takes
// the settings file's name as it stands. One longer than the request is refused as an unknown
// account would be: the connection could not send it, and the login would wait for ever.
TEST_F(LoginEndToEnd, an_automatic_login_with_a_user_name_longer_than_the_request_carries_is_refused_at_once) {
    const std::size_t longest = lcp::max_username_bytes;
    // The sizes are the longest name that fits, the first that does not, and one far beyond it.
    // They derive from the packet's own limit, so they follow if that changes.
    for (const std::size_t size : {longest, longest + 1, longest + 4000}) {
        SCOPED_TRACE(size);
        const vosk_testing_servers::LoginAccount named{std::string(size, 'a'), account.password};
        const bool fits = size <= longest;
        ServerThread server(login, [&](FakeSession& s) {
            if (fits) {
                return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(named),
                                                                  vosk_testing_servers::server_list_steps(offer)}));
            }
            // For a name that is too long, the script stops after the connection reply. The client
            // is expected to refuse the login itself, so a script that waited for a login request
            // would not finish.
            const std::vector<ScriptStep> accept{Expect{lcp::PacketClientConnect::command},
                                                 Reply{lsp::PacketConnectionReply{}.write()}};
            return run_script(s, accept);
        });
        // With neither server nor channel set, and more than one server on offer, the automatic
        // login has nothing to choose. The name that fits therefore stops at the server list.
        app.world().insert_resource(
            AutoLogin{named.username, named.password, std::nullopt, std::nullopt, std::nullopt});
        if (fits) {
            ASSERT_TRUE(until([&] { return channels_listed(); }));
            EXPECT_TRUE(boxes().empty());
            app.world().remove_resource<LoginConnection>();
        } else {
            ASSERT_TRUE(until([&] { return !boxes().empty(); })) << "the login is still waiting";
            EXPECT_EQ(boxes(), std::vector<std::string>{"Login error: Invalid account"});
            EXPECT_FALSE(app.world().contains_resource<AutoLogin>());
        }
        ASSERT_TRUE(until([&] { return login_state() == LoginState::Input; }));
        EXPECT_FALSE(app.world().contains_resource<LoginConnection>());
        EXPECT_EQ(vosk_testing_servers::outcome(server.finish()), "played");
        // After a refusal it is already gone, but the name that fits leaves it in place, and it
        // must not run on into the next pass.
        app.world().remove_resource<AutoLogin>();
        frame(); // the next automatic login starts from its first step
        app.world().resource_mut<test::SeenMessageBoxes>()->texts.clear();
    }
}

} // namespace
} // namespace vosk_client
