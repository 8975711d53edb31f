// A flood of respawns, as a hostile game server sends it: the whole client (headless) on the small
// generated data, in the game on its zone, receiving frames of 1,000 messages, half of them spawns
// of monsters already there under the same ids (2,000 monsters in turn) and half moves. Every spawn
// despawns the monster recorded under its id with its model, and the new one gets a model of its
// own. `per_respawn` is the frame's time over its 500 respawns: all the client's work on a respawn,
// the systems that follow it through the frame included; `entities` is the world's count at the end.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/tasks/channel.hpp"
#include "src/app/client_app.hpp"
#include "src/app/run_client.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/server_connection.hpp"
#include "src/settings/config.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/game_messages.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using namespace vosk_client;

constexpr std::size_t monsters = 2000;
constexpr std::size_t first_monster_id = 1000;
constexpr std::size_t respawns_per_frame = 500;
constexpr float start_coordinate = 520000.0f;

// The client joined to its zone through a game connection whose channels the benchmark holds.
struct FloodedClient {
    FloodedClient() {
        RunModeStart run_start = game_start({});
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, Config{},
                                      run_start.first_state, std::move(run_start.options), {.headless = true});
        if (!built) {
            return;
        }
        network = std::make_unique<NetworkThreadHandle>(std::move(*built));
        auto [tx, rx] = engine::channel<gc::ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<gc::ClientMessage>();
        server_tx.emplace(std::move(tx));
        client_messages.emplace(std::move(client_rx));
        app.insert_resource(GameConnection(std::move(client_tx), std::move(rx), connection_request(1, "secret")));
        app.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameCharacterSelect);
        (void)app.step(1.0 / 60.0);
        send(gc::ServerMessage{
            vosk_testing_game::character_data("Tester", {start_coordinate, start_coordinate, 0.0f}, 1)});
        send(gc::ServerMessage{vosk_testing_game::join_zone(1)});
        joined = app.run_until(
                        [](engine::TestApp& a) {
                            return a.world().resource<engine::Current<AppState>>()->get() == AppState::Game &&
                                   a.world().resource<ClientEntityList>()->local_player.has_value();
                        },
                        600)
                     .has_value();
    }

    void send(gc::ServerMessage message) { (void)server_tx->send(std::move(message)); }

    // Queues the `frame`-th frame of the flood: spawns and moves alternating, each monster id in turn.
    void queue_flood_frame(std::size_t frame) {
        for (std::size_t i = 0; i < respawns_per_frame; ++i) {
            const std::size_t n = frame * respawns_per_frame + i;
            const std::size_t id = first_monster_id + n % monsters;
            auto spawn = vosk_testing_game::monster(id, 3);
            spawn.position = {start_coordinate + static_cast<float>(n % 700), start_coordinate, 0.0f};
            send(gc::ServerMessage{std::move(spawn)});
            sm::MoveEntity move;
            move.entity_id = {id};
            move.x = start_coordinate;
            move.y = start_coordinate + static_cast<float>(n % 900);
            move.distance = 120;
            move.move_mode = gc::MoveMode::Run;
            send(gc::ServerMessage{move});
        }
    }

    engine::TestApp app;
    std::unique_ptr<NetworkThreadHandle> network;
    std::optional<engine::Sender<gc::ServerMessage>> server_tx;
    std::optional<engine::Receiver<gc::ClientMessage>> client_messages;
    bool joined = false;
};

void respawn_flood_500_of_2000_monsters_a_frame(benchmark::State& state) {
    FloodedClient client;
    if (!client.joined) {
        state.SkipWithError("the client did not join its zone");
        return;
    }
    // Every monster spawned, then respawned once, so that each frame replaces live monsters.
    std::size_t frame = 0;
    for (; frame < 2 * monsters / respawns_per_frame; ++frame) {
        client.queue_flood_frame(frame);
        (void)client.app.step(1.0 / 60.0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        client.queue_flood_frame(frame++);
        state.ResumeTiming();
        if (!client.app.step(1.0 / 60.0)) {
            state.SkipWithError("a frame failed");
            break;
        }
    }
    state.counters["per_respawn"] =
        benchmark::Counter(static_cast<double>(respawns_per_frame),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["entities"] = static_cast<double>(client.app.world().entity_count());
    if (client.app.world().resource<ClientEntityList>()->get({first_monster_id + monsters - 1}) == std::nullopt) {
        state.SkipWithError("the monsters were not recorded");
    }
}
// A fixed number of frames, so that two trees timed side by side play the same flood.
BENCHMARK(respawn_flood_500_of_2000_monsters_a_frame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
