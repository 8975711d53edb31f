// The game connection end to end: a scripted fake game server on 127.0.0.1, the network thread,
// and `game_connection_system` applying what arrives to the world. Join, spawns of every kind,
// moves and removals reach the entities; a scripted session (a fight, an item picked up and used,
// chat, a party formed and left) leaves its world and chat log.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/party.hpp"
#include "src/components/pending_combat.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
using vosk_testing_game::add_game_message_handling;

// Drives the client over a real local socket: a fake server plays packets, a network thread
// carries them, and frames of the app apply them to the world. Each test starts in the character
// selection, asks for a connection, accepts it on the server side, sends the zone join and lets
// the server play its half, then keeps sending packets and running frames. Packets arrive some
// frames after they are sent, so a test waits on the effect of the last packet of a batch before
// it checks the earlier ones. Entities are found through the server ids in `ClientEntityList`,
// which the join fills from `joined_player_id` upwards.
constexpr std::uint32_t game_seed = 0x5EED5EED;
// The other ids count up from here: +1 is the NPC, +2 the monster, +3 the item drop, and +4 (0x24)
// is free for the character that each test spawns later.
constexpr std::size_t joined_player_id = 0x20;

// Adds two NPC rows with speeds and a level to the sample tables before they are built. A row
// added after `build()` would not be in the returned data.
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
    // Declared before the app because the app takes this thread's sender. Destruction runs the
    // other way round, so the app is gone before the sender it was given.
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    testing::NetworkApp app(*thread.sender, keys);
    add_game_message_handling(app, end_to_end_game_data(), AppState::GameCharacterSelect);
    // Gets the same keys as the app and the same seed as the connect request below, so both ends
    // of the connection work from the same values.
    vosk_testing_servers::FakeServer server(keys, game_seed);

    // The request needs the server's port, so the server has to exist first. `accept()` comes
    // after it, as no client is on its way until the app has asked for the connection.
    app.request({NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), game_seed, 7, "password"}}});
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    ASSERT_TRUE(app.connection<GameConnection>());
    (void)app.connection<GameConnection>()->client_message_tx.send(gc::ClientMessage{cm::JoinZoneRequest{}});
    const auto join = vosk_testing_servers::sample_game_join(joined_player_id);
    // The client's join request is already on its channel at this point, because this call
    // occupies the test's thread until the server's half of the join is played.
    auto played = vosk_testing_servers::play_join(*session, join);
    ASSERT_TRUE(played) << played.error();

    auto& world = app.world();
    // Fetches the resource anew on each call, so the predicates see the list as it is after each
    // frame and no reference is held across frames.
    const auto list = [&]() -> const ClientEntityList& { return *world.resource<ClientEntityList>(); };
    // The drop carries the highest id of the join. The lookups of the player, the NPC and the
    // monster below dereference optionals unchecked and rely on those entities being recorded by
    // now.
    ASSERT_TRUE(testing::frames_until(app, [&] { return list().get({joined_player_id + 3}).has_value(); }));
    EXPECT_EQ(world.resource<engine::Current<AppState>>()->get(), AppState::Game);
    // A copy of the handle, as are the three below. The drop's is needed later, when its id no
    // longer leads to an entity but the test must still ask the world about it.
    const engine::Entity player = *list().local_player;
    EXPECT_EQ(list().get({joined_player_id}), player);
    EXPECT_EQ(world.get<ClientEntityName>(player)->name, "Tester");
    // One event for the entire join: a second one would mean that the join was reported twice.
    EXPECT_EQ(world.resource<vosk_testing_game::Collected<GameConnectionEvent>>()->events.size(), 1u);
    const engine::Entity npc = *list().get({joined_player_id + 1});
    const engine::Entity monster = *list().get({joined_player_id + 2});
    const engine::Entity drop = *list().get({joined_player_id + 3});
    EXPECT_EQ(world.get<ClientEntity>(npc)->entity_type, ClientEntityType::Npc);
    EXPECT_EQ(world.get<ClientEntity>(monster)->entity_type, ClientEntityType::Monster);
    EXPECT_EQ(world.get<ClientEntityName>(drop)->name, "75 Dada");

    zarn::PacketServerSpawnEntityCharacter character;
    character.entity_id = gc::ClientEntityId{joined_player_id + 4};
    character.character_info.name = "Visitor";
    character.position = {520200.0f, 520200.0f, 0.0f};
    auto character_packet = character.write();
    // Writing a character gives a result that may hold an error, so it is checked before it is
    // unwrapped. The packets below go to `send` just as `write()` returns them.
    ASSERT_TRUE(character_packet);
    ASSERT_TRUE(session->send(*character_packet));
    // Moves the monster, without a target, to (520100, 520050, 0) at a run. The 120 has no
    // counterpart in the `CommandMove` expected below.
    ASSERT_TRUE(session->send(zarn::PacketServerMoveEntity{gc::ClientEntityId{joined_player_id + 2}, std::nullopt, 120,
                                                           520100.0f, 520050.0f, 0, gc::MoveMode::Run}
                                  .write()));
    // Sent last on purpose: messages are applied in arrival order, so once the drop is gone the
    // visitor's spawn and the monster's move have been applied too.
    ASSERT_TRUE(session->send(zarn::PacketServerRemoveEntities{{gc::ClientEntityId{joined_player_id + 3}}}.write()));
    ASSERT_TRUE(testing::frames_until(app, [&] { return !world.contains(drop); }));

    const auto visitor = list().get({joined_player_id + 4});
    ASSERT_TRUE(visitor);
    EXPECT_EQ(world.get<ClientEntityName>(*visitor)->name, "Visitor");
    EXPECT_EQ(world.get<ClientEntity>(*visitor)->entity_type, ClientEntityType::Character);
    // The move is checked as the monster's next command, not as a changed position: the message
    // states where to go and leaves the walking to other code.
    EXPECT_EQ(world.get<NextCommand>(monster)->command,
              (Command{CommandMove{{520100.0f, 520050.0f, 0.0f}, std::nullopt, gc::MoveMode::Run}}));
    EXPECT_FALSE(list().get({joined_player_id + 3}));

    // The server goes away: the loss is reported and the game left.
    session->close();
    // The close is noticed by the network thread first, so frames run until the connection
    // resource has been removed. The log line, the message box and the state are read after that.
    ASSERT_TRUE(testing::frames_until(app, [&] { return !app.connection<GameConnection>(); }));
    EXPECT_TRUE(app.logs().contains("Game server connection error: connection lost"));
    EXPECT_EQ(world.resource<vosk_testing_game::CollectedMessageBoxes>()->messages,
              std::vector<std::string>{"Game server error: connection lost"});
    EXPECT_EQ(world.resource<engine::Current<AppState>>()->get(), AppState::GameLogin);
}

// Sends each packet in order; a writer that refused its packet fails the test.
void send_all(vosk_testing_servers::FakeSession& session,
              std::vector<vosk_core::Result<vosk_network_common::Packet>> packets) {
    // The assertions below return from this function alone, not from the test that called it.
    // After a failed send the caller goes on to its next wait, which then fails as well.
    for (auto& packet : packets) {
        ASSERT_TRUE(packet) << packet.error().full_text();
        const auto sent = session.send(*packet);
        ASSERT_TRUE(sent) << sent.error();
    }
}

// Holds one connected client and its server for a long script. Member order matters: `app` is
// built from the thread's sender, so `thread` comes first, and destruction in reverse closes the
// session and the server before the app and the thread go. `session` is optional because it can be
// filled only after the app has asked to connect.
struct Session {
    testing::NetworkThreadRunner thread;
    testing::NetworkApp app;
    vosk_testing_servers::FakeServer server;
    std::optional<vosk_testing_servers::FakeSession> session;

    explicit Session(const zarn::PacketCodecKeys& keys) : app(*thread.sender, keys), server(keys, game_seed) {}

    const ClientEntityList& list() { return *app.world().resource<ClientEntityList>(); }
    // The id must be recorded, since the optional is dereferenced unchecked. Wait for the entity
    // with `until` first.
    engine::Entity entity(std::size_t id) { return *list().get({id}); }
    bool until(const std::function<bool()>& done) { return testing::frames_until(app, done); }
    template <class E>
    const std::vector<E>& events() {
        // Everything collected since the start, not just the last frame's events, which is why the
        // checks at the end can compare whole lists.
        return app.world().resource<vosk_testing_game::Collected<E>>()->events;
    }
};

TEST(GameConnectionEndToEnd, a_scripted_session_leaves_its_world_and_chat_log) {
    const auto keys = testing::make_test_keys();
    Session s(keys);
    add_game_message_handling(s.app, end_to_end_game_data(), AppState::GameCharacterSelect);
    s.app.request({NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", s.server.port(), game_seed, 7, "password"}}});
    auto accepted = s.server.accept();
    ASSERT_TRUE(accepted) << accepted.error();
    // `accepted` is moved from here, so the rest of the test goes through the reference taken on
    // the next line.
    s.session.emplace(std::move(*accepted));
    auto& session = *s.session;
    (void)s.app.connection<GameConnection>()->client_message_tx.send(gc::ClientMessage{cm::JoinZoneRequest{}});
    auto played = vosk_testing_servers::play_join(session, vosk_testing_servers::sample_game_join(joined_player_id));
    ASSERT_TRUE(played) << played.error();
    ASSERT_TRUE(s.until([&] { return s.list().get({joined_player_id + 3}).has_value(); }));
    auto& world = s.app.world();
    const engine::Entity player = *s.list().local_player;
    const engine::Entity monster = s.entity(joined_player_id + 2);
    // A monster's name comes from the NPC presentation systems, which this app does not run.
    world.insert(monster, ClientEntityName{"Goblin"});

    // The fight: the player hits the monster, takes a blow, kills it and earns experience.
    const gc::ClientEntityId player_server_id{joined_player_id};
    const gc::ClientEntityId monster_server_id{joined_player_id + 2};
    send_all(session,
             {zarn::PacketServerDamageEntity{player_server_id, monster_server_id, {30, false, true}}.write(),
              zarn::PacketServerDamageEntity{monster_server_id, player_server_id, {12, false, false}}.write(),
              zarn::PacketServerDamageEntity{player_server_id, monster_server_id, {45, true, true}, true}.write(),
              zarn::PacketServerUpdateXpStamina{50, 900, monster_server_id}.write()});
    // The experience packet is the last of the four, so all three blows are in their lists once
    // the 50 points show.
    ASSERT_TRUE(s.until([&] { return world.get<gc::ExperiencePoints>(player)->xp == 50; }));
    // A reference into the monster's component. It is used only up to the removal below, which
    // takes the component away with the entity.
    const auto& hits = world.get<PendingDamageList>(monster)->entries;
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].attacker, player);
    EXPECT_EQ(hits[1].damage.amount, 45u);
    EXPECT_TRUE(hits[1].is_killed);
    ASSERT_EQ(world.get<PendingDamageList>(player)->entries.size(), 1u);
    EXPECT_EQ(world.get<PendingDamageList>(player)->entries[0].attacker, monster);
    // Kept out of the first batch: sent along with the blows, it could be applied in the same
    // frame and leave no damage list to read.
    send_all(session, {zarn::PacketServerRemoveEntities{{monster_server_id}}.write()});
    ASSERT_TRUE(s.until([&] { return !world.contains(monster); }));

    // An item picked up and used: the pick-up goes to the player command handling, the server's
    // inventory update puts the stack in its slot, and one use takes a unit.
    const gc::ItemSlot slot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 0}};
    const vosk_data::ItemReference potion{vosk_data::ItemType::Consumable, vosk_testing_game::named_potion_number};
    const gc::Item potions{gc::StackableItem{potion, 3}};
    send_all(session, {zarn::PacketServerPickupItemDropResult{
                           {joined_player_id + 3}, zarn::PacketServerPickupItemDropResult::PickedUpItem{slot, potions}}
                           .write(),
                       zarn::PacketServerRemoveEntities{{gc::ClientEntityId{joined_player_id + 3}}}.write(),
                       zarn::PacketServerUpdateInventory{{{slot, potions}}, std::nullopt}.write(),
                       zarn::PacketServerUseItem{player_server_id, potion, slot}.write()});
    // The stack of 3 less the one used gives 2, which is reached only after the last packet. The
    // slot may still be empty in earlier frames, hence the check of `held` first.
    ASSERT_TRUE(s.until([&] {
        const auto& held = world.get<gc::Inventory>(player)->consumables.slots[0];
        return held && held->quantity() == 2;
    }));
    // The event carries the full stack of 3 as picked up, although the slot holds 2 by now.
    EXPECT_EQ(s.events<PlayerCommandEvent>(),
              (std::vector<PlayerCommandEvent>{{PlayerCommandEvent::PickedUpItem{slot, player, potions}}}));

    // Chat, and a party with a visiting character, formed and left.
    zarn::PacketServerSpawnEntityCharacter visitor_spawn;
    const gc::ClientEntityId visitor_id{joined_player_id + 4};
    visitor_spawn.entity_id = visitor_id;
    visitor_spawn.character_info.name = "Visitor";
    visitor_spawn.position = {520200.0f, 520200.0f, 0.0f};
    gc::PartyMemberInfoOnline member;
    // The visitor has two ids: character id 77, by which the party names its owner, and the entity
    // id, by which chat, request and reply name it.
    member.character_id = 77;
    member.name = "Visitor";
    member.entity_id = visitor_id;
    member.health_points = {200};
    // The spawn leads the batch because the local chat, the party request and the reply refer to
    // the visitor's entity id, which has to be recorded when they are applied.
    send_all(session, {visitor_spawn.write(), zarn::PacketServerShoutChat{"Crier", "Market opens"}.write(),
                       zarn::PacketServerWhisper{"Visitor", "Join me?"}.write(),
                       zarn::PacketServerLocalChat{visitor_id, "Hello there"}.write(),
                       zarn::PacketServerPartyRequest{zarn::PartyRequestKind::Create, visitor_id}.write(),
                       zarn::PacketServerPartyReply{zarn::PacketServerPartyReply::AcceptInvite{visitor_id}}.write(),
                       zarn::PacketServerPartyMembers{
                           zarn::PacketServerPartyMembers::List{gc::PartyItemSharing::AcquisitionOrder,
                                                                gc::PartyXpSharing::EqualShare,
                                                                77,
                                                                {gc::PartyMemberInfo{member}}}}
                           .write()});
    // The party component may appear before its members do, first through the accepted invitation
    // and then through the list, so the wait asks for both.
    ASSERT_TRUE(
        s.until([&] { return world.get<PartyInfo>(player) && !world.get<PartyInfo>(player)->members.empty(); }));
    EXPECT_EQ(world.get<PartyInfo>(player)->owner, PartyOwner{PartyOwner::Character{77}});
    const engine::Entity visitor = s.entity(visitor_id.value);
    // Sent on its own because a frame applies several waiting messages: in one batch with the
    // member list, the party could come and go within a frame and the wait above would miss it.
    send_all(session, {zarn::PacketServerPartyReply{zarn::PacketServerPartyReply::Delete{}}.write()});
    ASSERT_TRUE(s.until([&] { return !world.get<PartyInfo>(player); }));

    EXPECT_EQ(s.events<PartyEvent>(), (std::vector<PartyEvent>{{PartyEvent::InvitedCreate{visitor}},
                                                               {PartyEvent::JoinedParty{}},
                                                               {PartyEvent::UpdatedMembers{}},
                                                               {PartyEvent::LeftParty{}}}));
    // The chat log of the whole session, in order: local talk follows the direct lines sent before
    // it, however the packets fall into frames.
    EXPECT_EQ(s.events<ChatboxEvent>(), (std::vector<ChatboxEvent>{
                                            {ChatboxEvent::System{"You have succeeded in hunting Goblin"}},
                                            {ChatboxEvent::System{"You have earned 50 experience points."}},
                                            {ChatboxEvent::Shout{"Crier", "Market opens"}},
                                            {ChatboxEvent::Whisper{"Visitor", "Join me?"}},
                                            {ChatboxEvent::Say{"Visitor", "Hello there"}},
                                            {ChatboxEvent::System{"Tester has joined the party."}},
                                            {ChatboxEvent::System{"Visitor has joined the party."}},
                                            {ChatboxEvent::System{"You have left the party."}},
                                        }));
    // The 900 came with the experience packet of the fight and has to survive everything after it.
    EXPECT_EQ(world.get<gc::Stamina>(player)->stamina, 900u);
    EXPECT_EQ(s.list().get(monster_server_id), std::nullopt);
    // Leaving the party ends the membership only: the visitor is still in the world with its name.
    EXPECT_TRUE(world.get<ClientEntityName>(visitor));
}

} // namespace
} // namespace vosk_client
