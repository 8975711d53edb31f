#pragma once

// The rules of the local game server: one player in the generated zone with a few NPCs and
// monsters around the start. Each client packet is answered with the packets a game server sends
// back (`handle`), and time-driven events (blows landing, monsters coming back) come from `tick`.
// The rules are small and fixed: every blow hits, a monster falls after a few and drops a potion,
// and each walk of the player brings the nearest monster that has not come yet to a point ahead of
// where the walk ends, as far beyond it as the walk was long, so that a player who walks meets a
// monster. No sockets here, so the rules are tested without a client. Not
// thread-safe: one session thread drives it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_testing_servers {

// The character the player picked on the world server.
struct LocalCharacter {
    std::string name;
    std::uint16_t job = 0;
    std::uint32_t level = 1;
    vosk_game_common::CharacterGender gender = vosk_game_common::CharacterGender::Male;
};

// What one client packet did: the answers to send, and a line for the request log.
struct LocalAnswer {
    std::string request;
    std::vector<vosk_network_common::Packet> packets;
};

class LocalGame {
public:
    using Clock = std::chrono::steady_clock;

    // The zone's start, in game units (centimetres).
    static constexpr float start_x = 520000.0f;
    static constexpr float start_y = 520000.0f;
    static constexpr std::uint32_t packet_sequence_id = 0x4C47;

    explicit LocalGame(LocalCharacter character);

    LocalAnswer handle(const vosk_network_common::Packet& packet, Clock::time_point now);
    // Blows that land and monsters that come back by `now`, with a log line for each event.
    std::vector<LocalAnswer> tick(Clock::time_point now);

private:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Monster {
        std::uint16_t npc_id = 0;
        Point home;
        Point at;
        std::int32_t hp = 0;
        std::int32_t max_hp = 0;
        bool alive = true;
        bool engaged = false;
        bool came = false; // has come to meet the player
        std::optional<Clock::time_point> respawn_at;
    };
    struct Drop {
        Point at;
        vosk_game_common::Item item;
    };
    struct Fight {
        std::size_t monster = 0;
        Clock::time_point next_blow;
        std::uint32_t blows = 0;
        Point player_from; // where the player came from to fight
    };

    LocalAnswer connect();
    LocalAnswer join_zone();
    LocalAnswer move(const vosk_network_common::Packet& packet);
    LocalAnswer attack(const vosk_network_common::Packet& packet, Clock::time_point now);
    LocalAnswer pickup(const vosk_network_common::Packet& packet);
    LocalAnswer chat(const vosk_network_common::Packet& packet);
    LocalAnswer use_item(const vosk_network_common::Packet& packet);
    LocalAnswer store(const vosk_network_common::Packet& packet);
    LocalAnswer quest(const vosk_network_common::Packet& packet);
    LocalAnswer logout();
    LocalAnswer blow(Clock::time_point now);
    void meet_player(Point from, Point to, LocalAnswer& answer);
    [[nodiscard]] vosk_network_common::Packet spawn_monster(std::size_t entity) const;

    LocalCharacter character_;
    Point player_;
    std::uint64_t xp_ = 0;
    vosk_game_common::Inventory inventory_;
    // By entity id; the player is entity 1, NPCs and monsters follow, drops and monsters that come
    // back count up from 100.
    std::map<std::size_t, Monster> monsters_;
    std::map<std::size_t, Drop> drops_;
    std::optional<Fight> fight_;
    std::size_t next_entity_ = 100;
};

} // namespace vosk_testing_servers
