// The character-select screen end to end: the client's login and character-select systems and
// windows and its network thread against scripted fake login and world servers on 127.0.0.1. After
// the login, clicks on the windows create a character that then shows in the list, and delete and
// undelete another.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/input/mouse.hpp"
#include "engine/physics/physics_context.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/systems/character_select/character_select_plugin.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/systems/login/login_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "testing/servers/fake_login_server.hpp"

namespace vosk_client {
namespace {

using vosk_testing_servers::FakeServer;
using vosk_testing_servers::FakeSession;
using vosk_testing_servers::ServerThread;

// The bar's buttons at 1024 × 768 (create, delete) and the creation window's confirm button.
constexpr engine::Vec2 create_button{1024.0f * 2.0f / 5.0f, 684.0f};
// Third of the four buttons, at x = 614.4. The same button also takes a deletion back.
constexpr engine::Vec2 delete_button{1024.0f * 3.0f / 5.0f, 684.0f};
// The creation window's corner (106, 204) plus the button's offset inside it (90, 330), which
// gives (196, 534).
constexpr engine::Vec2 select_confirm_on_screen{106.0f + 90.0f, 204.0f + 330.0f};

// The world server's script fixes the order of play: enter, create, delete, undelete. The clicks
// below must come in that same order, and each wait lets the server's answer arrive before the
// next step.
TEST(UiCharacterSelectEndToEnd, a_created_character_shows_in_the_list_and_another_is_deleted_and_undeleted) {
    // Declared first so that it is destroyed last, after the app that was given its sender and
    // after the servers.
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    FakeServer login(keys, std::nullopt);
    FakeServer world(keys, test::world_seed);
    // Both scripts use this handover: the login server gives it out on joining and the world
    // server expects it. Its port and seed must therefore be those of the world server above.
    const vosk_testing_servers::WorldHandover handover{world.port(), 0xC0FFEE, test::world_seed};
    test::WindowTestApp app(
        [&](engine::TestApp& a) {
            testing::add_network_thread(a, *thread.sender, keys);
            // The port is known only once the fake login server exists, so the configuration is
            // built from it here.
            test::add_login_screen(a, ServerConfiguration{"127.0.0.1", std::to_string(login.port()), "", ""});
            a.init_resource<engine::MouseButtonState>();
            a.insert_resource(engine::PhysicsContext{});
            a.insert_resource(NameTagCache{});
            a.add_event<GameConnectionEvent>();
            a.add_plugin(CharacterSelectPlugin{});
        },
        AppState::GameLogin);
    app.load();
    // Runs frames on this thread until the condition holds and returns false once the time bound
    // has passed. The condition is tested after each frame, and the short sleep leaves the network
    // and server threads time to work.
    const auto until = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (std::chrono::steady_clock::now() < deadline) {
            app.frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    // Null until the client has a character list. Looked up afresh on each call, so no pointer is
    // kept across frames.
    const auto list = [&]() -> const std::vector<vosk_game_common::CharacterListItem>* {
        const CharacterList* l = app.world().resource<CharacterList>();
        return l != nullptr ? &l->characters : nullptr;
    };
    // Dereferences without a check, so the resource must exist. The first wait for the selection
    // screen tests that before it calls this.
    const auto state = [&] { return *app.world().resource<CharacterSelectState>(); };

    // The list the server sends after the creation: the two starting characters and the new one at
    // index 2.
    auto after_creation = test::characters();
    after_creation.emplace_back().info.name = "Newbie";
    ServerThread login_server(login, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(test::account),
                                                          vosk_testing_servers::server_list_steps(test::offer),
                                                          vosk_testing_servers::join_steps(9, 1, handover)}));
    });
    // The last two steps are aimed at index 1, Sidekick. Their flags differ because the first
    // request deletes and the second takes it back.
    ServerThread world_server(world, [&](FakeSession& s) {
        return run_script(s,
                          vosk_testing_servers::steps(
                              {vosk_testing_servers::world_steps(handover, test::account.password, test::characters()),
                               vosk_testing_servers::create_character_steps("Newbie", after_creation),
                               vosk_testing_servers::delete_character_steps(1, "Sidekick", true),
                               vosk_testing_servers::delete_character_steps(1, "Sidekick", false)}));
    });
    auto& logins = *app.world().resource_mut<engine::Events<LoginEvent>>();
    logins.send({LoginEvent::Login{test::account.username, test::account.password}});
    ASSERT_TRUE(until([&] { return app.world().contains_resource<ServerList>(); }));
    // 9 and 1 must equal the numbers given to join_steps in the login script.
    app.world().resource_mut<engine::Events<LoginEvent>>()->send({LoginEvent::SelectServer{9, 1}});
    ASSERT_TRUE(until([&] {
        return list() != nullptr && app.world().contains_resource<CharacterSelectState>() &&
               state() == CharacterSelectState::selecting();
    })) << vosk_testing_servers::outcome(world_server.finish());
    EXPECT_EQ(*list(), test::characters());
    app.frames(2);

    app.click(create_button);
    ASSERT_EQ(state(), CharacterSelectState::at(CharacterSelectState::Step::CharacterCreate));
    app.frames(3); // the name box takes the keyboard
    app.type("Newbie");
    app.frame();
    app.click(select_confirm_on_screen);
    // The list grows only through the server's answer, so a size of 3 shows that the request made
    // the whole trip.
    ASSERT_TRUE(until([&] { return list() != nullptr && list()->size() == 3; }))
        << vosk_testing_servers::outcome(world_server.finish());
    EXPECT_EQ((*list())[2].info.name, "Newbie");
    EXPECT_EQ(state(), CharacterSelectState::selecting()) << "nothing selected after a creation";
    // One more frame lets the slot models catch up with the new list.
    app.frame();
    const auto& slots = app.world().resource<CharacterSelectModelList>()->models;
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[2].name, std::optional<std::string>("Newbie")) << "the new character takes the third slot";
    EXPECT_EQ(app.world().get<vosk_game_common::CharacterInfo>(slots[2].entity)->name, "Newbie");

    // The delete button works on the selected character, and nothing is selected after a creation,
    // so Sidekick is chosen first.
    app.world().resource_mut<engine::Events<CharacterSelectEvent>>()->send({CharacterSelectEvent::SelectCharacter{1}});
    app.frames(2);
    app.click(delete_button);
    ASSERT_TRUE(until([&] { return (*list())[1].delete_time.has_value(); }))
        << vosk_testing_servers::outcome(world_server.finish());
    // Same button and same selection as before, but the character now has a delete time, so this
    // click asks for the undelete.
    app.click(delete_button);
    ASSERT_TRUE(until([&] { return !(*list())[1].delete_time.has_value(); }))
        << vosk_testing_servers::outcome(world_server.finish());

    // Checks that both scripts ran to their end, which the client's state alone would not show.
    EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(world_server.finish()), "played");
    EXPECT_TRUE(app.world().resource<test::SeenMessageBoxes>()->texts.empty());
}

} // namespace
} // namespace vosk_client
