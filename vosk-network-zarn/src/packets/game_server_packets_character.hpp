#pragma once

// Game-server records about the session and the player's character: the connection reply, the
// logout answer, the zone join and the money updates. Each record has `read` (from a packet of its
// command) and `write` (the server's half of the same layout). Plain values; stateless readers and
// writers, safe from any thread.

#include <chrono>
#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

namespace game_server_packets {

// The game server's answer to the connection request. Result 0 accepts; 3 refuses the password;
// 1, 2 and 4 refuse otherwise.
struct PacketConnectionReply {
    static constexpr std::uint16_t command = 0x70c;

    std::uint8_t result = 0; // 0 to 4
    std::uint32_t packet_sequence_id = 0;
    // Kept as received; its meaning is not known.
    std::uint32_t reserved = 0;

    [[nodiscard]] static PacketResult<PacketConnectionReply> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketConnectionReply&, const PacketConnectionReply&) = default;
};

} // namespace game_server_packets

struct PacketServerLogoutResult {
    static constexpr std::uint16_t command = 0x707;

    // Empty when the logout succeeded, else how long the player must still wait.
    std::optional<std::chrono::seconds> wait_duration;

    [[nodiscard]] static PacketResult<PacketServerLogoutResult> read(const Packet& packet);
    // Refuses a wait outside 0..65535 s.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerLogoutResult&, const PacketServerLogoutResult&) = default;
};

struct PacketServerJoinZone {
    static constexpr std::uint16_t command = 0x753;

    // The player's entity in this zone; 0 is accepted.
    vosk_game_common::ClientEntityId entity_id;
    vosk_game_common::ExperiencePoints experience_points;
    vosk_game_common::Team team;
    vosk_game_common::HealthPoints health_points;
    vosk_game_common::ManaPoints mana_points;
    vosk_data::WorldTicks world_ticks;
    std::int32_t craft_rate = 0;
    std::int32_t world_price_rate = 0;
    std::int32_t item_price_rate = 0;
    std::int32_t town_price_rate = 0;

    [[nodiscard]] static PacketResult<PacketServerJoinZone> read(const Packet& packet);
    // Refuses a number that its wire field cannot carry.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerJoinZone&, const PacketServerJoinZone&) = default;
};

struct PacketServerUpdateMoney {
    static constexpr std::uint16_t command = 0x71d;

    vosk_game_common::Money money;

    [[nodiscard]] static PacketResult<PacketServerUpdateMoney> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerUpdateMoney&, const PacketServerUpdateMoney&) = default;
};

struct PacketServerRewardMoney {
    static constexpr std::uint16_t command = 0x71e;

    vosk_game_common::Money money;

    [[nodiscard]] static PacketResult<PacketServerRewardMoney> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerRewardMoney&, const PacketServerRewardMoney&) = default;
};

} // namespace vosk_network_zarn
