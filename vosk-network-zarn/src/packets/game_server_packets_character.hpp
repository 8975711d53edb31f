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
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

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

    static void fields(auto& io, auto& r) {
        io("result", r.result, wire::ranged_u8<0, 4>);
        io("packet_sequence_id", r.packet_sequence_id, wire::u32);
        io("reserved", r.reserved, wire::u32);
    }
    VOSK_RECORD(PacketConnectionReply);
};

} // namespace game_server_packets

struct PacketServerLogoutResult {
    static constexpr std::uint16_t command = 0x707;

    // Empty when the logout succeeded, else how long the player must still wait.
    std::optional<std::chrono::seconds> wait_duration;

    // Hand-written: 0 seconds is no wait.
    struct WaitSeconds {
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                std::optional<std::chrono::seconds>& wait) const;
        bool write(vosk_network_common::PacketWriter& writer, const std::optional<std::chrono::seconds>& wait) const;
    };
    static void fields(auto& io, auto& r) { io("wait_duration", r.wait_duration, WaitSeconds{}); }
    // Refuses a wait outside 0..65535 s.
    VOSK_CHECKED_RECORD(PacketServerLogoutResult);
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

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id.value, wire::truncate<std::uint16_t>);
        io("health_points", r.health_points.hp, wire::narrow<std::uint16_t>);
        io("mana_points", r.mana_points.mp, wire::narrow<std::uint16_t>);
        io("experience_points", r.experience_points.xp, wire::narrow<std::uint32_t>);
        io.ignored(wire::u32, std::uint32_t{0});
        io("craft_rate", r.craft_rate, wire::narrow<std::uint16_t>);
        io.ignored(wire::u32, std::uint32_t{0});
        io("world_price_rate", r.world_price_rate, wire::narrow<std::uint16_t>);
        io("town_price_rate", r.town_price_rate, wire::narrow<std::uint8_t>);
        io("item_price_rate", r.item_price_rate, wire::narrow<std::uint8_t>);
        // The ten bytes after the item price rate repeat it.
        for (int i = 0; i < 10; ++i) {
            io.ignored(wire::u8, static_cast<std::uint8_t>(r.item_price_rate));
        }
        io.ignored(wire::u32, std::uint32_t{0});
        io("world_ticks", r.world_ticks, wire::narrow_id<std::uint32_t>);
        io("team", r.team.id, wire::u32);
    }
    // Refuses a number that its wire field cannot carry.
    VOSK_CHECKED_RECORD(PacketServerJoinZone);
};

struct PacketServerUpdateMoney {
    static constexpr std::uint16_t command = 0x71d;

    vosk_game_common::Money money;

    static void fields(auto& io, auto& r) { io("money", r.money, wire::value_of(wire::i64)); }
    VOSK_RECORD(PacketServerUpdateMoney);
};

struct PacketServerRewardMoney {
    static constexpr std::uint16_t command = 0x71e;

    vosk_game_common::Money money;

    static void fields(auto& io, auto& r) { io("money", r.money, wire::value_of(wire::i64)); }
    VOSK_RECORD(PacketServerRewardMoney);
};

} // namespace vosk_network_zarn
