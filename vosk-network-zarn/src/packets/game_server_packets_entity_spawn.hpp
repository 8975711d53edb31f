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

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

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
    [[nodiscard]] static PacketResult<PacketServerSpawnEntityNpc> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerSpawnEntityNpc&, const PacketServerSpawnEntityNpc&) = default;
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
    [[nodiscard]] static PacketResult<PacketServerSpawnEntityMonster> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerSpawnEntityMonster&, const PacketServerSpawnEntityMonster&) = default;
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
    [[nodiscard]] static PacketResult<PacketServerSpawnEntityItemDrop> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerSpawnEntityItemDrop&, const PacketServerSpawnEntityItemDrop&) = default;
};

// The ids run to the end of the payload or to the first 0, whichever comes first.
struct PacketServerRemoveEntities {
    static constexpr std::uint16_t command = 0x794;
    std::vector<ClientEntityId> entity_ids;
    [[nodiscard]] static PacketResult<PacketServerRemoveEntities> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerRemoveEntities&, const PacketServerRemoveEntities&) = default;
};

} // namespace vosk_network_zarn
