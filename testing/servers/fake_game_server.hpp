#pragma once

// A scripted fake game (zone) server's side of a session, over the fake server core: the join of a
// character (connection reply, character data, inventory, quest data, then the zone join and a few
// spawns once the client asks for the zone) and streams of mixed entity frames. Not thread-safe:
// one test thread drives a session.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "testing/servers/fake_server.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_testing_servers {

// What a join sends, as finished packets so that a test can also send any of them on its own.
struct GameJoin {
    std::uint32_t packet_sequence_id = 0;
    vosk_network_common::Packet character_data;
    vosk_network_common::Packet inventory;
    vosk_network_common::Packet quest_data;
    vosk_network_common::Packet join_zone;
    std::vector<vosk_network_common::Packet> spawns;
};

// A small join: the character "Tester" as entity `player_entity_id`, an empty inventory and quest
// log, one NPC, one monster and one item drop around it.
[[nodiscard]] GameJoin sample_game_join(std::size_t player_entity_id);

// Expects the connection request (0x70B), replies with the connection reply and the character's
// three packets, expects the zone request (0x753), replies with the zone join and the spawns.
[[nodiscard]] std::vector<ScriptStep> join_script(const GameJoin& join);
std::expected<void, std::string> play_join(FakeSession& session, const GameJoin& join);

// `count` frames cycling through a monster spawn, a move and a damage, over entity ids from 1.
[[nodiscard]] std::vector<vosk_network_common::Packet> mixed_entity_frames(std::size_t count);

} // namespace vosk_testing_servers
