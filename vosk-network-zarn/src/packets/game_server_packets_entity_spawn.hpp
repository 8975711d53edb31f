#pragma once

// Game server packets that bring NPCs, monsters and item drops into view or take entities out of
// it. Each record is read from its packet (`read`) and, for tests and fake servers, written back
// (`write`). Plain values; the conversions are stateless and safe from any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/dropped_item.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/spawn_command_state.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The fields every spawn of a moving entity starts with. Positions read with z = 0.
void spawned_entity_fields(auto& io, auto& r) {
    io("entity_id", r.entity_id, wire::entity_id);
    io("position", r.position, wire::xy_f32);
    io("spawn_command_state", r.spawn_command_state, wire::spawn_command_state);
    io("move_mode", r.move_mode, wire::move_mode_u8);
    io("health", r.health.hp, wire::i32);
    io("team", r.team.id, wire::u32);
    io("status_effects", r.status_effects, wire::status_effects_flags_u32);
}

// The fields that NPC and monster spawns share, up to the quest index. Positions read with z = 0.
void spawn_head_fields(auto& io, auto& r) {
    spawned_entity_fields(io, r);
    io("npc", r.npc.id, wire::made_id<std::uint16_t>);
    io("npc", r.npc.quest_index, wire::u16);
}

// Positions read with z = 0.
struct PacketServerSpawnEntityNpc {
    static constexpr std::uint16_t command = 0x791;
    ClientEntityId entity_id;
    vosk_game_common::Npc npc;
    float direction = 0.0f;
    vosk_file_readers::Vec3<float> position;
    vosk_game_common::Team team;
    vosk_game_common::HealthPoints health;
    vosk_game_common::SpawnCommandState spawn_command_state;
    vosk_game_common::MoveMode move_mode = vosk_game_common::MoveMode::Walk;
    vosk_game_common::StatusEffectTable status_effects{};
    static void fields(auto& io, auto& r) {
        spawn_head_fields(io, r);
        io("direction", r.direction, wire::f32);
        io.ignored(wire::u16, std::uint16_t{0});
        io("status_effects", r.status_effects, wire::status_effects_values);
    }
    VOSK_RECORD(PacketServerSpawnEntityNpc);
};

// Positions read with z = 0.
struct PacketServerSpawnEntityMonster {
    static constexpr std::uint16_t command = 0x792;
    ClientEntityId entity_id;
    vosk_game_common::Npc npc;
    vosk_file_readers::Vec3<float> position;
    vosk_game_common::Team team;
    vosk_game_common::HealthPoints health;
    vosk_game_common::SpawnCommandState spawn_command_state;
    vosk_game_common::MoveMode move_mode = vosk_game_common::MoveMode::Walk;
    vosk_game_common::StatusEffectTable status_effects{};
    static void fields(auto& io, auto& r) {
        spawn_head_fields(io, r);
        io("status_effects", r.status_effects, wire::status_effects_values);
    }
    VOSK_RECORD(PacketServerSpawnEntityMonster);
};

// The remaining time travels as whole milliseconds in 16 bits; the writer keeps the low 16 bits.
// Positions read with z = 0.
struct PacketServerSpawnEntityItemDrop {
    static constexpr std::uint16_t command = 0x7a6;
    ClientEntityId entity_id;
    vosk_game_common::DroppedItem dropped_item;
    vosk_file_readers::Vec3<float> position;
    std::optional<ClientEntityId> owner_entity_id;
    std::chrono::nanoseconds remaining_time{0};
    static void fields(auto& io, auto& r) {
        io("position", r.position, wire::xy_f32);
        io("dropped_item", r.dropped_item, wire::dropped_item_full);
        io("entity_id", r.entity_id, wire::entity_id);
        io("owner_entity_id", r.owner_entity_id, wire::option_entity_id);
        io("remaining_time", r.remaining_time, wire::duration<std::uint16_t, std::chrono::milliseconds>);
    }
    VOSK_CHECKED_RECORD(PacketServerSpawnEntityItemDrop);
};

// The ids run to the end of the payload or to the first 0, whichever comes first.
struct PacketServerRemoveEntities {
    static constexpr std::uint16_t command = 0x794;
    std::vector<ClientEntityId> entity_ids;
    // Hand-written: the ids run to the end of the payload or to the first 0, whichever comes first.
    struct EntityIds {
        PacketResult<void> read(vosk_network_common::PacketReader& reader, std::vector<ClientEntityId>& ids) const;
        void write(vosk_network_common::PacketWriter& writer, const std::vector<ClientEntityId>& ids) const;
    };
    static void fields(auto& io, auto& r) { io("entity_ids", r.entity_ids, EntityIds{}); }
    VOSK_RECORD(PacketServerRemoveEntities);
};

} // namespace vosk_network_zarn
