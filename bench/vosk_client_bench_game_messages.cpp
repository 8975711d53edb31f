// Applying game-server messages: the game connection system draining mixed spawns, moves and
// damage against a zone of 1,000 recorded monsters, as a throughput (10,000 messages) and as the
// time of one frame of 500 messages.

#include <benchmark/benchmark.h>

#include <vector>

#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"

namespace {

namespace sm = vosk_game_common::server_message;
using vosk_game_common::ServerMessage;

constexpr std::size_t zone_entities = 1000;

// Spawns (each replacing the monster recorded under its id), moves and damage, cycling over the
// recorded ids.
std::vector<ServerMessage> mixed_messages(std::size_t count) {
    std::vector<ServerMessage> messages;
    messages.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t id = 1 + (i / 3) % zone_entities;
        switch (i % 3) {
        case 0:
            messages.push_back(ServerMessage{vosk_testing_game::monster(id, vosk_testing_game::armed_npc)});
            break;
        case 1: {
            sm::MoveEntity move;
            move.entity_id = {id};
            move.target_entity_id = vosk_game_common::ClientEntityId{1 + (id % zone_entities)};
            move.x = static_cast<float>(i);
            move.y = 2000.0f;
            move.move_mode = vosk_game_common::MoveMode::Run;
            messages.push_back(ServerMessage{move});
            break;
        }
        default: {
            sm::DamageEntity damage;
            damage.attacker_entity_id = {1 + (id % zone_entities)};
            damage.defender_entity_id = {id};
            damage.damage.amount = 42;
            messages.push_back(ServerMessage{damage});
            break;
        }
        }
    }
    return messages;
}

// A world with the zone's monsters spawned and recorded.
std::unique_ptr<vosk_testing_game::GameMessageWorld> populated_world() {
    auto world = std::make_unique<vosk_testing_game::GameMessageWorld>();
    std::vector<ServerMessage> spawns;
    for (std::size_t id = 1; id <= zone_entities; ++id) {
        spawns.push_back(ServerMessage{vosk_testing_game::monster(id, vosk_testing_game::sub_weapon_npc)});
    }
    world->apply(std::move(spawns));
    return world;
}

void drain(benchmark::State& state, std::size_t count) {
    auto world = populated_world();
    const std::vector<ServerMessage> messages = mixed_messages(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (const ServerMessage& message : messages) {
            world->send(message);
        }
        state.ResumeTiming();
        world->frame();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    if (world->world().entity_count() != zone_entities) {
        state.SkipWithError("the zone did not keep its 1,000 entities");
    }
}

void BM_game_messages_drain_10000(benchmark::State& state) {
    drain(state, 10000);
}
BENCHMARK(BM_game_messages_drain_10000)->Unit(benchmark::kMillisecond);

void BM_game_messages_frame_of_500(benchmark::State& state) {
    drain(state, 500);
}
BENCHMARK(BM_game_messages_frame_of_500)->Unit(benchmark::kMillisecond);

} // namespace
