// The game connection end to end: a scripted fake game server on 127.0.0.1, the network thread,
// and `game_connection_system` applying what arrives to the world. Join, spawns of every kind,
// moves and removals reach the entities.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/item_drop.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
using vosk_testing_game::add_game_message_handling;

// Shared by the fake server and the connect request below; both ends are given the same value.
constexpr std::uint32_t game_seed = 0x5EED5EED;
// Base for the ids in this test: the join's NPC, monster and drop are looked up at +1, +2 and +3,
// and the visitor spawned later takes +4.
constexpr std::size_t player_id = 0x20;

// Runs frames until `done` holds, waiting for the network thread between them.
bool frames_until(engine::TestApp& app, const std::function<bool()>& done) {
    // The bound is on real time because the packets cross a real socket and another thread. `done`
    // is checked after a frame has run, so a condition that already holds still costs one frame. A
    // timeout returns false and leaves the failure to the caller's assertion.
    const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
    while (std::chrono::steady_clock::now() < deadline) {
        EXPECT_TRUE(app.update());
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Adds NPC entries 3 and 1001 to the sample tables, both with the same speeds and level.
vosk_client::GameData end_to_end_game_data() {
    auto tables = vosk_testing_game::sample_tables();
    for (const std::uint16_t id : {std::uint16_t{3}, std::uint16_t{1001}}) {
        auto& npc = tables.add_npc(id);
        npc.walk_speed = 100;
        npc.run_speed = 300;
        npc.level = 5;
    }
    return tables.build();
}

TEST(GameConnectionEndToEnd, join_spawns_moves_and_removals_reach_the_world) {
    // Declared before the app that uses its sender, so it is destroyed after it.
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    testing::NetworkApp app(*thread.sender, keys);
    // Starts outside the game, so reaching `AppState::Game` later has to come from the join
    // itself.
    add_game_message_handling(app, end_to_end_game_data(), AppState::GameCharacterSelect);
    vosk_testing_servers::FakeServer server(keys, game_seed);

    // The port is read from the running server, not fixed in the test, and `accept` comes after
    // the request because the client opens the connection.
    app.request({NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), game_seed, 7, "password"}}});
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    ASSERT_TRUE(app.connection<GameConnection>());
    (void)app.connection<GameConnection>()->client_message_tx.send(gc::ClientMessage{cm::JoinZoneRequest{}});
    const auto join = vosk_testing_servers::sample_game_join(player_id);
    auto played = vosk_testing_servers::play_join(*session, join);
    ASSERT_TRUE(played) << played.error();

    auto& world = app.world();
    // Looks the resource up on each call, so the waiting lambdas see the table as it is after the
    // latest frame.
    const auto list = [&]() -> const ClientEntityList& { return *world.resource<ClientEntityList>(); };
    // The drop stands in for the whole join: once it is listed, the player, NPC and monster are
    // read below without further waiting.
    ASSERT_TRUE(frames_until(app, [&] { return list().get({player_id + 3}).has_value(); }));
    EXPECT_EQ(world.resource<engine::Current<AppState>>()->get(), AppState::Game);
    const engine::Entity player = *list().local_player;
    EXPECT_EQ(list().get({player_id}), player);
    EXPECT_EQ(world.get<ClientEntityName>(player)->name, "Tester");
    EXPECT_EQ(world.resource<vosk_testing_game::Collected<GameConnectionEvent>>()->events.size(), 1u);
    const engine::Entity npc = *list().get({player_id + 1});
    const engine::Entity monster = *list().get({player_id + 2});
    const engine::Entity drop = *list().get({player_id + 3});
    EXPECT_EQ(world.get<ClientEntity>(npc)->entity_type, ClientEntityType::Npc);
    EXPECT_EQ(world.get<ClientEntity>(monster)->entity_type, ClientEntityType::Monster);
    EXPECT_EQ(world.get<ClientEntityName>(drop)->name, "75 Dada");

    zarn::PacketServerSpawnEntityCharacter character;
    character.entity_id = gc::ClientEntityId{player_id + 4};
    character.character_info.name = "Visitor";
    character.position = {520200.0f, 520200.0f, 0.0f};
    auto character_packet = character.write();
    ASSERT_TRUE(character_packet);
    ASSERT_TRUE(session->send(*character_packet));
    // Moves the monster to a point with no target entity, which is why the expected `CommandMove`
    // further down also holds `std::nullopt`.
    ASSERT_TRUE(session->send(zarn::PacketServerMoveEntity{gc::ClientEntityId{player_id + 2}, std::nullopt, 120,
                                                           520100.0f, 520050.0f, 0, gc::MoveMode::Run}
                                  .write()));
    // Sent last on purpose: the stream keeps its order, so once the drop is gone the spawn and the
    // move before it have arrived too, and one wait covers all three.
    ASSERT_TRUE(session->send(zarn::PacketServerRemoveEntities{{gc::ClientEntityId{player_id + 3}}}.write()));
    ASSERT_TRUE(frames_until(app, [&] { return !world.contains(drop); }));

    const auto visitor = list().get({player_id + 4});
    ASSERT_TRUE(visitor);
    EXPECT_EQ(world.get<ClientEntityName>(*visitor)->name, "Visitor");
    EXPECT_EQ(world.get<ClientEntity>(*visitor)->entity_type, ClientEntityType::Character);
    EXPECT_EQ(world.get<NextCommand>(monster)->command,
              (Command{CommandMove{{520100.0f, 520050.0f, 0.0f}, std::nullopt, gc::MoveMode::Run}}));
    EXPECT_FALSE(list().get({player_id + 3}));

    // The server goes away: the loss is reported and the game left.
    session->close();
    // The connection resource disappearing is the signal to wait for; the log entry, the message
    // box and the return to `GameLogin` are then checked without running more frames.
    ASSERT_TRUE(frames_until(app, [&] { return !app.connection<GameConnection>(); }));
    EXPECT_TRUE(app.logs().contains("Game server connection error: connection lost"));
    EXPECT_EQ(world.resource<vosk_testing_game::CollectedMessageBoxes>()->messages,
              std::vector<std::string>{"Game server error: connection lost"});
    EXPECT_EQ(world.resource<engine::Current<AppState>>()->get(), AppState::GameLogin);
}

} // namespace
} // namespace vosk_client
