// The local game server's rules without sockets: a walk brings a monster, an attack lands blows
// until it falls, its drop is picked up into the inventory, it comes back as a new entity, and requests about entities
// that are not there are answered without a crash or a change.

#include <gtest/gtest.h>

#include "testing/servers/local_game.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_testing_servers {
namespace {

namespace zarn = vosk_network_zarn;
using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using Clock = LocalGame::Clock;

// For records whose write can fail: value() throws then, so the test fails at once instead of
// going on without a packet.
template <class R>
Packet must_write(const R& record) {
    return record.write().value();
}

// Returns the first packet with the command that also decodes. One that has the command but cannot
// be read is passed over, so an empty result means absent or unreadable. The command is a
// parameter because one record type can travel under several.
template <class P>
std::optional<P> find(const std::vector<Packet>& packets, std::uint16_t command = P::command) {
    for (const auto& packet : packets) {
        if (packet.command == command) {
            if (auto read = P::read(packet)) {
                return *read;
            }
        }
    }
    return std::nullopt;
}

// Time is passed in rather than waited for: the steps are given t0 or t0 plus an offset, so
// minutes of game time pass in an instant.
TEST(LocalGame, a_walk_brings_a_monster_that_falls_to_blows_and_its_drop_is_picked_up) {
    LocalGame game({"Hero", 2, 5});
    const auto t0 = Clock::now();
    const auto connected = game.handle(zarn::game_client_packets::PacketClientConnectRequest{1, "x"}.write(), t0);
    ASSERT_TRUE(find<zarn::PacketServerSelectCharacter>(connected.packets));
    const auto joined = game.handle(zarn::PacketClientJoinZone{}.write(), t0);
    ASSERT_TRUE(find<zarn::PacketServerJoinZone>(joined.packets));

    // The walk goes 300 back in x and 600 on in y. The monster is expected as far again beyond its
    // end, at 600 back and 1200 on from the start.
    const float x = LocalGame::start_x - 300.0f;
    const float y = LocalGame::start_y + 600.0f;
    const auto walked = game.handle(zarn::PacketClientMove{std::nullopt, x, y, 0}.write(), t0);
    // The player's move and the monster's are the same record under two commands, 0x79a and 0x797.
    // Searching by the command tells them apart in one answer.
    const auto player_move = find<zarn::PacketServerMoveEntity>(walked.packets, 0x79a);
    ASSERT_TRUE(player_move);
    EXPECT_EQ(player_move->entity_id, ClientEntityId{1});
    // The monster stops as far beyond the walk's end as the walk was long, on its line.
    const auto monster_move = find<zarn::PacketServerMoveEntity>(walked.packets, 0x797);
    ASSERT_TRUE(monster_move) << walked.request;
    EXPECT_NEAR(monster_move->x, x - 300.0f, 1.0f);
    EXPECT_NEAR(monster_move->y, y + 600.0f, 1.0f);
    const ClientEntityId monster = monster_move->entity_id;

    const auto attacked = game.handle(zarn::PacketClientAttack{monster}.write(), t0);
    ASSERT_TRUE(find<zarn::PacketServerAttackEntity>(attacked.packets)) << attacked.request;
    std::optional<zarn::PacketServerSpawnEntityItemDrop> drop;
    std::size_t blows = 0;
    // Advances the game one second at a time, up to 29, and ends early once a drop appears. The
    // bound keeps a monster that never falls from hanging the test.
    for (int second = 1; second < 30 && !drop; ++second) {
        for (const auto& event : game.tick(t0 + std::chrono::seconds(second))) {
            if (auto damage = find<zarn::PacketServerDamageEntity>(event.packets)) {
                EXPECT_EQ(damage->defender_entity_id, monster);
                ++blows;
            }
            drop = find<zarn::PacketServerSpawnEntityItemDrop>(event.packets);
            // The experience must come in the same event as the drop, not in a later one.
            if (drop) {
                EXPECT_TRUE(find<zarn::PacketServerUpdateXpStamina>(event.packets));
            }
        }
    }
    ASSERT_TRUE(drop) << "the monster never fell";
    // A monster felled by one blow would leave the repeated attack untested.
    EXPECT_GE(blows, 2u);
    EXPECT_TRUE(game.handle(zarn::PacketClientAttack{monster}.write(), t0).packets.empty()) << "it is dead";
    // It comes back later under an id of its own, not the fallen one's nor the drop's.
    std::optional<zarn::PacketServerSpawnEntityMonster> back;
    // One jump of two minutes must be enough for the respawn to come due. Only the first spawn
    // found is kept.
    for (const auto& event : game.tick(t0 + std::chrono::minutes(2))) {
        back = back ? back : find<zarn::PacketServerSpawnEntityMonster>(event.packets);
    }
    ASSERT_TRUE(back);
    EXPECT_NE(back->entity_id, monster);
    EXPECT_NE(back->entity_id, drop->entity_id);

    // The drop must still be there after those two minutes of game time, and the pick-up must also
    // remove its entity.
    const auto picked = game.handle(zarn::PacketClientPickupItemDrop{drop->entity_id}.write(), t0);
    const auto result = find<zarn::PacketServerPickupItemDropResult>(picked.packets);
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::holds_alternative<zarn::PacketServerPickupItemDropResult::PickedUpItem>(result->result));
    EXPECT_TRUE(find<zarn::PacketServerRemoveEntities>(picked.packets));
    // A second pick-up of the same drop finds nothing.
    const auto again = find<zarn::PacketServerPickupItemDropResult>(
        game.handle(zarn::PacketClientPickupItemDrop{drop->entity_id}.write(), t0).packets);
    ASSERT_TRUE(again);
    // The expected value is built as the result's own variant type, so the comparison covers both
    // the alternative held and the error in it.
    EXPECT_EQ(again->result, (decltype(again->result){vosk_game_common::PickupItemDropError::NotExist}));
}

// Uses the item on a new game without a connection request or a zone join, so the inventory must
// be filled from construction.
TEST(LocalGame, the_potion_is_used_from_its_slot_and_an_empty_slot_changes_nothing) {
    LocalGame game({"Hero", 2, 5});
    const vosk_game_common::ItemSlot potion{
        vosk_game_common::ItemSlot::Inventory{vosk_game_common::InventoryPageType::Consumables, 0}};
    const auto used = game.handle(must_write(zarn::PacketClientUseItem{potion, std::nullopt}), Clock::now());
    const auto update = find<zarn::PacketServerUpdateInventory>(used.packets);
    ASSERT_TRUE(update) << used.request;
    ASSERT_EQ(update->items.size(), 1u);
    ASSERT_TRUE(update->items[0].second);
    // Tied to the size of the stack that LocalGame starts with: four must be left after one use.
    EXPECT_EQ(update->items[0].second->quantity(), 4u);
    const vosk_game_common::ItemSlot empty{
        vosk_game_common::ItemSlot::Inventory{vosk_game_common::InventoryPageType::Consumables, 7}};
    // No packets at all is the expected answer, not an update that repeats the slot as empty.
    EXPECT_TRUE(game.handle(must_write(zarn::PacketClientUseItem{empty, std::nullopt}), Clock::now()).packets.empty());
}

} // namespace
} // namespace vosk_testing_servers
