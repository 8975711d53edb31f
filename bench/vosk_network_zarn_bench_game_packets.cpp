// Decoding and encoding the entity packets that dominate a busy zone: spawns, moves and damage, in
// a mix.

#include <benchmark/benchmark.h>

#include <vector>

#include "vosk-network-zarn/src/packets/game_server_packets_entity.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_game_common;
using vosk_network_common::Packet;

// An error becomes a default-built Packet, so a failed write does not stop the run.
Packet unwrap(vosk_core::Result<Packet> packet) {
    return packet ? *packet : Packet();
}

// Builds 146 packets: for each of 16 monsters one spawn, four moves and four hits, which is 16 * 9
// = 144, then one NPC spawn and one character spawn.
std::vector<Packet> packet_mix() {
    // The table is indexed by effect type; one slot is filled and the rest stay value-initialised.
    // The monsters and the character use the same table.
    StatusEffectTable effects{};
    effects[static_cast<std::size_t>(vosk_data::StatusEffectType::IncreaseMoveSpeed)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(14), 30};
    const SpawnCommandState moving{SpawnCommandState::Move{{520000.0f, 510000.0f, 0.0f}, std::nullopt}};
    PacketServerSpawnEntityCharacter character;
    character.entity_id = ClientEntityId{900};
    character.character_info.name = "Passer-by";
    character.status_effects = effects;
    character.equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
        EquipmentItem{.item = {vosk_data::ItemType::Weapon, 120}, .life = 1000};
    character.clan_membership = CharacterClanMembership{ClanUniqueId{4}, ClanMark{ClanMark::Premade{2, 3}},
                                                        ClanLevel{2}, "Clan", vosk_data::ClanMemberPosition::Junior};

    std::vector<Packet> mix;
    // Ids 1 to 16 keep the monsters apart from the character, 900, and the NPC, 1000. The
    // character's id also comes first in the damage packets.
    for (std::uint16_t i = 1; i <= 16; ++i) {
        const ClientEntityId id{i};
        mix.push_back(PacketServerSpawnEntityMonster{id,
                                                     Npc{vosk_data::NpcId(100), 0},
                                                     {1.0f, 2.0f, 0.0f},
                                                     Team{100},
                                                     HealthPoints{800},
                                                     moving,
                                                     MoveMode::Walk,
                                                     effects}
                          .write());
        for (int move = 0; move < 4; ++move) {
            mix.push_back(PacketServerMoveEntity{id, std::nullopt, 300, 1.0f, 2.0f, 0, MoveMode::Run}.write());
        }
        for (int hit = 0; hit < 4; ++hit) {
            // The test hit == 3 sets the flag on the last of each four hits, so 16 of the 64
            // damage packets carry it.
            mix.push_back(
                PacketServerDamageEntity{ClientEntityId{900}, id, Damage{120, hit == 3, true}, false, false}.write());
        }
    }
    mix.push_back(PacketServerSpawnEntityNpc{
        ClientEntityId{1000},
        Npc{vosk_data::NpcId(5), 1},
        90.0f,
        {},
        Team{1},
        HealthPoints{1},
        SpawnCommandState{},
        MoveMode::Walk,
        {}}.write());
    mix.push_back(unwrap(character.write()));
    return mix;
}

// Picks the reader by command and reports only whether parsing succeeded. Moves have no case of
// their own: the default takes them, so a packet type added to packet_mix needs a case here or it
// would be read as a move.
bool decode(const Packet& packet) {
    switch (packet.command) {
    case PacketServerSpawnEntityMonster::command:
        return PacketServerSpawnEntityMonster::read(packet).has_value();
    case PacketServerSpawnEntityNpc::command:
        return PacketServerSpawnEntityNpc::read(packet).has_value();
    case PacketServerSpawnEntityCharacter::command:
        return PacketServerSpawnEntityCharacter::read(packet).has_value();
    case PacketServerDamageEntity::command:
        return PacketServerDamageEntity::read(packet).has_value();
    default:
        return PacketServerMoveEntity::read(packet).has_value();
    }
}

void decode_entity_packet_mix(benchmark::State& state) {
    // Built before the timing loop, so only decoding is measured.
    const auto mix = packet_mix();
    for (auto _ : state) {
        for (const auto& packet : mix) {
            benchmark::DoNotOptimize(decode(packet));
        }
    }
    // Counts packets, not passes: one pass over the mix adds 146 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * mix.size()));
}
BENCHMARK(decode_entity_packet_mix);

// The fake game server's side: the same mix read once, then written again each iteration.
void encode_entity_packet_mix(benchmark::State& state) {
    const auto mix = packet_mix();
    std::vector<PacketServerMoveEntity> moves;
    std::vector<PacketServerDamageEntity> hits;
    std::vector<PacketServerSpawnEntityMonster> monsters;
    // Sorts the mix by trying the readers in turn; the first that accepts a packet keeps it. The
    // chain has no reader for the NPC and character spawns, so the encoding loop does not cover
    // them.
    for (const auto& packet : mix) {
        if (auto move = PacketServerMoveEntity::read(packet)) {
            moves.push_back(*move);
        } else if (auto hit = PacketServerDamageEntity::read(packet)) {
            hits.push_back(*hit);
        } else if (auto monster = PacketServerSpawnEntityMonster::read(packet)) {
            monsters.push_back(*monster);
        }
    }
    // Writes the packets grouped by type, not interleaved as the mix has them.
    for (auto _ : state) {
        for (const auto& move : moves) {
            benchmark::DoNotOptimize(move.write());
        }
        for (const auto& hit : hits) {
            benchmark::DoNotOptimize(hit.write());
        }
        for (const auto& monster : monsters) {
            benchmark::DoNotOptimize(monster.write());
        }
    }
    // Uses the sizes of the three lists rather than of the mix, because those are the packets
    // written: 64 moves, 64 hits and 16 monsters make 144 when all are read back.
    state.SetItemsProcessed(
        static_cast<std::int64_t>(state.iterations() * (moves.size() + hits.size() + monsters.size())));
}
BENCHMARK(encode_entity_packet_mix);

} // namespace
