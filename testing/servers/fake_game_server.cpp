/*
 * Builds the packets and the script with which a test plays a zone server's side of a join, and
 * longer runs of entity frames that belong to no script. `sample_game_join` fills a `GameJoin`
 * with finished packets, `join_script` orders them around the two requests awaited from the
 * client, and `play_join` runs that order over a session through `run_script`. The helpers that
 * build a single entity frame serve `mixed_entity_frames`, and the join reuses the monster one.
 */
#include "testing/servers/fake_game_server.hpp"

#include <utility>

#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_testing_servers {

namespace zarn = vosk_network_zarn;
using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;

namespace {

// The sample's records are all within their wire ranges, so their writers cannot refuse them.
Packet sample_packet(vosk_core::Result<Packet> packet) {
    return std::move(packet).value();
}

Packet monster_spawn(std::size_t entity_id) {
    zarn::PacketServerSpawnEntityMonster spawn;
    spawn.entity_id = ClientEntityId{entity_id};
    spawn.npc = {vosk_data::NpcId(3), 0};
    spawn.position = {520000.0f, 520000.0f, 0.0f};
    spawn.team = {100};
    spawn.health = {250};
    return spawn.write();
}

Packet move(std::size_t entity_id) {
    return zarn::PacketServerMoveEntity{ClientEntityId{entity_id},      std::nullopt, 120, 520100.0f, 520050.0f, 0,
                                        vosk_game_common::MoveMode::Run}
        .write();
}

Packet damage(std::size_t entity_id) {
    zarn::PacketServerDamageEntity hit;
    hit.attacker_entity_id = ClientEntityId{1};
    hit.defender_entity_id = ClientEntityId{entity_id};
    hit.damage.amount = 42;
    return hit.write();
}

} // namespace

// The spawned entities take the ids right after the player's: for player 1 the NPC is 2, the
// monster 3 and the item drop 4, so an entity that a test adds must start at `player_entity_id` +
// 4 to avoid a clash.
GameJoin sample_game_join(std::size_t player_entity_id) {
    GameJoin join;
    // Kept as a number, not a packet, because `join_script` builds the connection reply from it.
    join.packet_sequence_id = 0x1234;

    zarn::PacketServerSelectCharacter character;
    character.character_info.name = "Tester";
    character.position = {520000.0f, 520000.0f, 0.0f};
    character.level = {10};
    character.health_points = {300};
    character.mana_points = {120};
    join.character_data = sample_packet(character.write());

    join.inventory = sample_packet(zarn::PacketServerCharacterInventory{}.write());
    join.quest_data = sample_packet(zarn::PacketServerCharacterQuestData{}.write());

    zarn::PacketServerJoinZone zone;
    zone.entity_id = ClientEntityId{player_entity_id};
    zone.team = {2};
    zone.health_points = {300};
    zone.mana_points = {120};
    zone.world_ticks = vosk_data::WorldTicks(5000);
    join.join_zone = sample_packet(zone.write());

    zarn::PacketServerSpawnEntityNpc npc;
    npc.entity_id = ClientEntityId{player_entity_id + 1};
    npc.npc = {vosk_data::NpcId(1001), 0};
    npc.direction = 90.0f;
    npc.position = {520100.0f, 519900.0f, 0.0f};
    join.spawns.push_back(npc.write());
    join.spawns.push_back(monster_spawn(player_entity_id + 2));

    zarn::PacketServerSpawnEntityItemDrop drop;
    drop.entity_id = ClientEntityId{player_entity_id + 3};
    drop.dropped_item = vosk_game_common::DroppedItem{vosk_game_common::Money{75}};
    drop.position = {520010.0f, 520020.0f, 0.0f};
    join.spawns.push_back(sample_packet(drop.write()));
    return join;
}

// Neither expected request has a check, so only its command is compared. The zone reply and the
// spawns wait for the second request, and the spawns keep the order of `join.spawns`. With the
// three sample spawns there are 10 steps, and the zone request is step 5, the number a failure
// message shows.
std::vector<ScriptStep> join_script(const GameJoin& join) {
    std::vector<ScriptStep> steps;
    steps.emplace_back(Expect{zarn::game_client_packets::PacketClientConnectRequest::command});
    steps.emplace_back(Reply{zarn::game_server_packets::PacketConnectionReply{0, join.packet_sequence_id, 0}.write()});
    steps.emplace_back(Reply{join.character_data});
    steps.emplace_back(Reply{join.inventory});
    steps.emplace_back(Reply{join.quest_data});
    steps.emplace_back(Expect{zarn::PacketClientJoinZone::command});
    steps.emplace_back(Reply{join.join_zone});
    for (const auto& spawn : join.spawns) {
        steps.emplace_back(Reply{spawn});
    }
    return steps;
}

std::expected<void, std::string> play_join(FakeSession& session, const GameJoin& join) {
    const auto steps = join_script(join);
    return run_script(session, steps);
}

std::vector<Packet> mixed_entity_frames(std::size_t count) {
    std::vector<Packet> frames;
    frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Three frames in a row share an entity, so it is spawned before it moves and is hit:
        // frames 0 to 2 are for entity 1, frames 3 to 5 for entity 2. Frame 12000 starts over with
        // a new spawn of entity 1.
        const std::size_t entity_id = 1 + (i / 3) % 4000;
        switch (i % 3) {
        case 0:
            frames.push_back(monster_spawn(entity_id));
            break;
        case 1:
            frames.push_back(move(entity_id));
            break;
        default:
            frames.push_back(damage(entity_id));
            break;
        }
    }
    return frames;
}

} // namespace vosk_testing_servers
