/*
 * Checks when the respawn window appears and which revive request each of its buttons sends. The
 * tests add or remove Dead on an entity, run a frame and read the window's rectangle; clicks then
 * go to fixed button positions. Outgoing messages are recorded and reduced to a short string, so
 * both the number and the order of requests can be compared at once.
 */
#include "src/ui/hud/ui_respawn_system.hpp"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;

// The revive requests among `sent`, in order: 's' save point, 'c' current zone.
std::string revives(const std::vector<vosk_game_common::ClientMessage>& sent) {
    std::string out;
    for (const auto& m : sent) {
        // The generic last handler accepts the other message types and adds nothing, so unrelated
        // messages do not show up in the string.
        std::visit(vosk_core::Overloaded{
                       [&](const cm::ReviveSaveZone&) { out += 's'; },
                       [&](const cm::ReviveCurrentZone&) { out += 'c'; },
                       [](const auto&) {},
                   },
                   m.value);
    }
    return out;
}

// On the 1024 x 768 screen this is (392, 324), which puts the two buttons at (457, 416) and (567,
// 416).
constexpr engine::Vec2 centred_at{(1024.0f - 240.0f) * 0.5f, (768.0f - 120.0f) * 0.5f};
constexpr engine::Vec2 save_point_button = centred_at + engine::Vec2{65.0f, 92.0f};
constexpr engine::Vec2 here_button = centred_at + engine::Vec2{175.0f, 92.0f};

TEST(UiRespawn, shown_centred_while_the_player_is_dead_and_each_click_sends_its_request) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.frame();
    EXPECT_EQ(app.window_rect("Respawn").size(), (engine::Vec2{0.0f}));

    app.world().insert(player, Dead{});
    app.frame();
    EXPECT_EQ(app.window_rect("Respawn"), engine::Rect::from_min_size(centred_at, {240.0f, 120.0f}))
        << "from the first frame the player carries Dead";

    app.click(here_button);
    EXPECT_EQ(revives(sent.take()), "c");
    app.click(here_button);
    app.click(save_point_button);
    // The earlier take emptied the record, so only the two clicks since then are listed.
    EXPECT_EQ(revives(sent.take()), "cs") << "one request per click; the window waits for the revive";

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

    // The living player from above stays in the world, so the window has to open for the dead one
    // even with two players present.
    const engine::Entity dead = test::spawn_hud_player(app.world(), test::HudCharacter{.name = "Fallen"});
    app.world().insert(dead, Dead{});
    app.frame();
    ASSERT_GT(app.window_rect("Respawn").width(), 0.0f);
    app.click(here_button); // no connection: no crash, nothing to send
    EXPECT_GT(app.window_rect("Respawn").width(), 0.0f);
}

} // namespace
} // namespace vosk_client
