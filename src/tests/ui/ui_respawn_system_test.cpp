/*
 * Drives the Respawn window through a headless app and checks when it shows and which request each
 * of its buttons sends. A test puts Dead on an entity or takes it off, runs a frame and reads the
 * window's rectangle, where a zero size means hidden. SentMessages keeps the far ends of the
 * connection's channels, so a click made in the app can be read back as one letter per revive
 * request. Where it is used, connect() comes before load(), and revives() needs connect() to have
 * filled its receiver.
 */
#include "src/ui/ui_respawn_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;

// The game connection's client end, read by the test.
struct SentMessages {
    std::optional<engine::Receiver<vosk_game_common::ClientMessage>> client_rx;
    std::optional<engine::Sender<vosk_game_common::ServerMessage>> server_tx;

    // The app gets the sending end for client messages and the receiving end for server messages,
    // and the struct keeps the other two. The queue is drained at the end, so only what the app
    // sends afterwards is left to read.
    void connect(engine::App& app) {
        auto [server_tx_, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
        auto [client_tx, client_rx_] = engine::channel<vosk_game_common::ClientMessage>();
        server_tx.emplace(std::move(server_tx_));
        client_rx.emplace(std::move(client_rx_));
        app.insert_resource(GameConnection(std::move(client_tx), std::move(server_rx), login_connection_request()));
        (void)revives(); // the connection request
    }
    // The revive requests since the last call, in order: 's' save point, 'c' current zone.
    std::string revives() {
        std::string sent;
        while (auto m = client_rx->try_recv()) {
            if (std::holds_alternative<cm::ReviveSaveZone>(m->value)) {
                sent += 's';
            } else if (std::holds_alternative<cm::ReviveCurrentZone>(m->value)) {
                sent += 'c';
            }
        }
        return sent;
    }
};

// On a 1024 × 768 screen the 240 × 120 window starts at (392, 324), which puts the save-point
// click at (457, 416) and the other at (567, 416).
constexpr engine::Vec2 centred_at{(1024.0f - 240.0f) * 0.5f, (768.0f - 120.0f) * 0.5f};
constexpr engine::Vec2 save_point_button = centred_at + engine::Vec2{65.0f, 92.0f};
constexpr engine::Vec2 here_button = centred_at + engine::Vec2{175.0f, 92.0f};

TEST(UiRespawn, shown_centred_while_the_player_is_dead_and_each_click_sends_its_request) {
    test::WindowTestApp app;
    SentMessages sent;
    sent.connect(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.frame();
    EXPECT_EQ(app.window_rect("Respawn").size(), (engine::Vec2{0.0f}));

    app.world().insert(player, Dead{});
    app.frame();
    EXPECT_EQ(app.window_rect("Respawn"), engine::Rect::from_min_size(centred_at, {240.0f, 120.0f}))
        << "from the first frame the player carries Dead";

    app.click(here_button);
    EXPECT_EQ(sent.revives(), "c");
    app.click(here_button);
    app.click(save_point_button);
    EXPECT_EQ(sent.revives(), "cs") << "one request per click; the window waits for the revive";

    app.world().remove<Dead>(player);
    app.frame();
    EXPECT_EQ(app.window_rect("Respawn").size(), (engine::Vec2{0.0f}));
}

TEST(UiRespawn, only_the_local_players_death_counts_and_without_a_connection_nothing_is_sent) {
    test::WindowTestApp app;
    app.load();
    const engine::Entity monster = test::spawn_hud_monster(app.world(), test::HudCharacter{});
    app.world().insert(monster, Dead{});
    (void)test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.frame();
    EXPECT_EQ(app.window_rect("Respawn").size(), (engine::Vec2{0.0f}));

    const engine::Entity dead = test::spawn_hud_player(app.world(), test::HudCharacter{.name = "Fallen"});
    app.world().insert(dead, Dead{});
    app.frame();
    // Asserted rather than expected, because the click below proves nothing unless the window is
    // open.
    ASSERT_GT(app.window_rect("Respawn").width(), 0.0f);
    app.click(here_button); // no connection: no crash, nothing to send
    EXPECT_GT(app.window_rect("Respawn").width(), 0.0f);
}

} // namespace
} // namespace vosk_client
