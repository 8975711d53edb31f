/*
 * Builds hooks that make the local servers misbehave towards the client under test: senseless but
 * well-formed packets, a flood, altered payloads, a cut frame, silence and dropped connections.
 * The session number picks which connections are closed at once, and the join number picks one of
 * three scripts; further joins are played normally. A script runs to its end inside the hook, on
 * the game server's thread, so no ordinary answer or tick is sent meanwhile. Each script returns
 * true, which ends the session, so the client has to connect again to meet the next one.
 */
#include "tools/local-servers/hostile_road.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "testing/servers/fake_server.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_local_servers {

namespace zarn = vosk_network_zarn;
namespace gc = vosk_game_common;
using gc::ClientEntityId;
using vosk_network_common::Packet;
using vosk_testing_servers::FakeSession;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t player_id = 1; // the local game's player
constexpr float start = 520000.0f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
// Must stay a multiple of the 20 bursts in flood, since the division there drops a remainder.
constexpr std::size_t flood_count = 100'000;
constexpr auto mutation_time = std::chrono::seconds(5);
constexpr auto silence_time = std::chrono::seconds(8);

// Neither the NPC number nor the position is checked, so callers can pass unknown kinds and values
// that are not numbers.
Packet monster(std::size_t id, std::uint16_t npc, float x, float y) {
    zarn::PacketServerSpawnEntityMonster spawn;
    spawn.entity_id = ClientEntityId{id};
    spawn.npc = {vosk_data::NpcId(npc), 0};
    spawn.position = {x, y, 0.0f};
    spawn.team = {100};
    spawn.health = {250};
    return spawn.write();
}

Packet move(std::size_t id, float x, float y) {
    return zarn::PacketServerMoveEntity{ClientEntityId{id}, std::nullopt, 120, x, y, 0, gc::MoveMode::Run}.write();
}

// The amount and the killed flag are independent, which allows a blow of 0 as well as a second
// kill of the same entity.
Packet damage(std::size_t attacker, std::size_t defender, std::uint32_t amount, bool killed) {
    zarn::PacketServerDamageEntity hit;
    hit.attacker_entity_id = ClientEntityId{attacker};
    hit.defender_entity_id = ClientEntityId{defender};
    hit.damage.amount = amount;
    hit.is_killed = killed;
    return hit.write();
}

// Packets that decode and make no sense in the game's state, in an order that keeps the player
// for as long as possible.
std::vector<Packet> nonsense() {
    std::vector<Packet> out;
    // An unknown NPC, a spawn of an id twice, positions that are not numbers or far off the map.
    out.push_back(monster(500, 9999, start, start));
    out.push_back(monster(501, 3, start + 100.0f, start));
    out.push_back(monster(501, 4, start - 100.0f, start));
    out.push_back(monster(502, 3, nan, nan));
    out.push_back(monster(503, 3, infinity, -infinity));
    out.push_back(monster(504, 3, 1e30f, -1e30f));
    out.push_back(monster(65534, 3, start, start));
    // Ids never spawned, and ones spawned, moving to such places.
    out.push_back(move(40000, start, start));
    out.push_back(move(501, nan, start));
    out.push_back(move(500, 1e30f, 1e30f));
    out.push_back(move(player_id, start + 1e7f, start));
    out.push_back(zarn::PacketServerStopMoveEntity{ClientEntityId{502}, nan, nan, 0}.write());
    out.push_back(zarn::PacketServerAdjustPosition{ClientEntityId{player_id}, {nan, nan, nan}}.write());
    // Blows from and to nobody, and ones that kill twice.
    out.push_back(damage(40000, 40001, 2047, true));
    out.push_back(damage(501, player_id, 0, false));
    out.push_back(damage(player_id, 501, 2047, true));
    out.push_back(damage(player_id, 501, 2047, true));
    // Money and items the player cannot have: a negative purse, slots past the inventory,
    // enormous stacks.
    out.push_back(zarn::PacketServerUpdateMoney{gc::Money{-5}}.write());
    out.push_back(zarn::PacketServerRewardMoney{gc::Money{std::numeric_limits<std::int64_t>::max()}}.write());
    // A slot index that write refuses is left out of the list, so only updates that can be encoded
    // are sent.
    for (const std::size_t index : {std::size_t{29}, std::size_t{30}, std::size_t{200}}) {
        zarn::PacketServerUpdateInventory update;
        update.items.emplace_back(
            gc::ItemSlot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, index}},
            gc::Item{gc::StackableItem{{vosk_data::ItemType::Consumable, 60000}, 4'000'000'000u}});
        if (auto written = update.write()) {
            out.push_back(std::move(*written));
        }
    }
    // The others removed, then the player itself, then a move of the removed player.
    out.push_back(
        zarn::PacketServerRemoveEntities{{ClientEntityId{500}, ClientEntityId{501}, ClientEntityId{40000}}}.write());
    out.push_back(zarn::PacketServerRemoveEntities{{ClientEntityId{player_id}}}.write());
    out.push_back(move(player_id, start, start));
    out.push_back(damage(502, player_id, 100, true));
    // A zone that does not exist.
    out.push_back(
        zarn::PacketServerTeleport{ClientEntityId{player_id}, vosk_data::ZoneId(9999), start, start, 0, 0}.write());
    return out;
}

// False means that a send failed; the scripts then give up instead of going on to their next
// stage.
bool send_all(FakeSession& session, const std::vector<Packet>& packets) {
    for (const auto& packet : packets) {
        if (!session.send(packet)) {
            return false;
        }
    }
    return true;
}

// `flood_count` spawns and moves within about a second, in bursts: 2,000 monsters, each spawned again
// and again under its id.
bool flood(FakeSession& session) {
    const auto begin = Clock::now();
    constexpr std::size_t bursts = 20;
    for (std::size_t burst = 0; burst < bursts; ++burst) {
        std::vector<Packet> packets;
        for (std::size_t i = 0; i < flood_count / bursts; ++i) {
            const std::size_t n = burst * (flood_count / bursts) + i;
            // Two packets in a row share an id: n = 0 spawns 1000, n = 1 moves it, n = 2 spawns
            // 1001. After 4,000 packets the ids start over, so each is spawned 25 times.
            const std::size_t id = 1000 + (n / 2) % 2000;
            packets.push_back(n % 2 == 0 ? monster(id, 3, start + static_cast<float>(n % 700), start)
                                         : move(id, start, start + static_cast<float>(n % 900)));
        }
        if (!send_all(session, packets)) {
            return false;
        }
        // Waits for a point counted from the beginning, not for a fixed pause, so time spent
        // sending does not add up: the last burst ends its wait at 20 times 50 ms, one second.
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(50) * (burst + 1));
    }
    return true;
}

// Packets of the kinds above with payload bytes flipped, cut or grown, until the client gives up
// on the connection or the time runs out.
void mutate(FakeSession& session) {
    // A fixed seed repeats the same sequence of alterations in each run; only how far it gets
    // depends on the clock.
    std::mt19937 rng(0x4057113);
    const auto base = nonsense();
    const auto end = Clock::now() + mutation_time;
    while (Clock::now() < end) {
        const Packet& packet = base[rng() % base.size()];
        std::vector<std::uint8_t> payload(packet.payload().begin(), packet.payload().end());
        switch (rng() % 3) {
        case 0:
            // An empty payload has no byte to pick, and the remainder by its size would divide by
            // zero.
            if (!payload.empty()) {
                // Flips a single bit of one byte.
                payload[rng() % payload.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            }
            break;
        case 1:
            // Keeps the first half, so 9 bytes become 4.
            payload.resize(payload.size() / 2);
            break;
        default:
            // Appends 0 to 63 bytes that all have the same value.
            payload.resize(payload.size() + rng() % 64, static_cast<std::uint8_t>(rng()));
            break;
        }
        // The command stays as it was and the packet takes the normal way out, so the damage is in
        // the payload alone. A failed send is taken as the client having left.
        if (!session.send(Packet::with_data(packet.command, std::move(payload)))) {
            return;
        }
        // Holds the rate to at most about 2,500 packets in the five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

vosk_testing_servers::LocalServersHooks
hostile_hooks(std::function<void(std::string_view server, std::string_view text)> log) {
    vosk_testing_servers::LocalServersHooks hooks;
    // The log function is captured by copy because the hooks live on after this function has
    // returned.
    hooks.on_connect = [log](std::string_view server, std::size_t number, FakeSession& session) {
        if ((server == "login" || server == "world") && number == 2) {
            log("hostile", fmt::format("{} server closes at the connection", server));
            return true;
        }
        // The fourth connection, so that the three before it are free for the scripts below, one
        // join each.
        if (server == "game" && number == 4) {
            log("hostile", "game server closes at the connection");
            return true;
        }
        (void)session;
        return false;
    };
    // The number counts zone joins, not connections: a game session that ends before its join does
    // not use up a script.
    hooks.after_join_zone = [log](std::size_t number, FakeSession& session) {
        switch (number) {
        case 1: {
            log("hostile", "nonsense packets");
            // True even after a failed send: the connection is of no more use, and serve should
            // close it.
            if (!send_all(session, nonsense())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));
            log("hostile", fmt::format("a flood of {} spawns and moves", flood_count));
            if (!flood(session)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));
            log("hostile", "mutated packets");
            mutate(session);
            log("hostile", "game server closes");
            return true;
        }
        case 2: {
            log("hostile", "a packet cut in the middle, then silence");
            auto frame = session.scramble(monster(600, 3, start, start));
            // Cut after scrambling, so the client receives the start of a proper frame whose rest
            // does not come.
            frame.resize(frame.size() / 2);
            (void)session.send_raw(frame);
            // Sleeping here holds up the game server's only serving thread, which is what makes
            // the silence complete.
            std::this_thread::sleep_for(silence_time);
            log("hostile", "game server closes");
            return true;
        }
        case 3: {
            log("hostile", "a length field past the frame limit");
            (void)session.send_raw(session.scramble(
                Packet::with_data(zarn::PacketServerTeleport::command, std::vector<std::uint8_t>(5000, 0x41))));
            // Leaves the connection open for a while, so that the client can meet the frame before
            // it meets the close.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            log("hostile", "game server closes");
            return true;
        }
        default:
            return false;
        }
    };
    return hooks;
}

} // namespace vosk_local_servers
