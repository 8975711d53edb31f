// Per-frame costs of the command, movement and collision systems:
// - `command_system` over 2,000 commanded entities standing idle with their idle motion already
//   playing (the steady state: nothing changes, so no animation is inserted and no deferred
//   command is queued; "restarts" counts animations replaced per run and must stay 0);
// - `update_position_system` and `facing_direction_system` over 5,000 walking, turning entities;
// - `collision_height_only_system` for 1,000 moving entities among 10,000 static box colliders.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/memory_reader.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/world.hpp"
#include "src/systems/commands/collision_system.hpp"
#include "src/systems/commands/command_system.hpp"
#include "src/systems/commands/facing_direction_system.hpp"
#include "src/systems/commands/update_position_system.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace {

namespace gc = vosk_game_common;

// A run that returns false is reported through the state as an error, so a system that did nothing
// cannot pass for a very fast one. The timed loops and the untimed warm-up run both go through
// here.
void run_command_system_once(benchmark::State& state, engine::World& world, engine::System& system) {
    if (!engine::run_system_once(world, system)) {
        state.SkipWithError("the system did not run");
    }
}

void BM_CommandSystem2000Idle(benchmark::State& state) {
    engine::World world;
    world.insert_resource(engine::AssetServer(std::make_shared<engine::MemoryReader>()));
    world.insert_resource(vosk_testing_game::sample_game_data());
    world.insert_resource(vosk_client::RandomSource(1));
    world.init_resource<engine::Events<vosk_client::ConversationDialogEvent>>();
    world.init_resource<engine::Events<vosk_client::ClientEntityEvent>>();
    world.init_resource<engine::Events<vosk_client::PersonalStoreEvent>>();
    // This store stays a local instead of becoming a world resource. It lives until the function
    // returns, so the handles copied into the 2,000 models belong to a living store during every
    // timed run.
    auto motions = engine::Assets<vosk_client::ZmoAsset>(world.resource<engine::AssetServer>()->handles());
    vosk_client::CharacterModel model;
    // Fills every action slot with a motion of its own, so looking up any action in the model
    // gives a valid handle. The motions themselves are empty because the case needs only their
    // identity.
    for (auto& motion : model.action_motions) {
        motion = motions.add(vosk_client::ZmoAsset{});
    }
    constexpr std::size_t count = 2000;
    for (std::size_t i = 0; i < count; ++i) {
        // Builds the steady state by hand: the command is already Stop, no next command is filled
        // in, and the playing animation repeats the motion in slot 0. With any other motion here,
        // the system could have an animation to replace.
        world.spawn(vosk_client::Command{vosk_client::Command::Stop{}}, vosk_client::NextCommand{}, gc::AbilityValues{},
                    model, vosk_client::Position{}, gc::MoveMode::Run, gc::MoveSpeed{420.0f},
                    vosk_client::FacingDirection{},
                    vosk_client::SkeletalAnimation::repeat(model.action_motions[0], {}));
    }
    auto system = engine::make_system<&vosk_client::command_system>();
    // One run before the loop absorbs first-run work, such as treating all the freshly spawned
    // components as changed, so the loop times only settled frames.
    run_command_system_once(state, world, *system);
    std::size_t restarts = 0;
    for (auto _ : state) {
        run_command_system_once(state, world, *system);
    }
    world.query<engine::Data<const vosk_client::SkeletalAnimation&>>().for_each(
        [&](const vosk_client::SkeletalAnimation& a) { restarts += a.state.current_loop_count != 0 ? 1 : 0; });
    state.counters["restarts"] = static_cast<double>(restarts);
    // Counts entities rather than runs, so the reported rate is per entity: 1,000 iterations make
    // 2,000,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_CommandSystem2000Idle);

void BM_PositionAndFacing5000(benchmark::State& state) {
    engine::World world;
    engine::Time time;
    const auto start = engine::Clock::now();
    // The first update sets the base and the second, 16 ms later, gives the delta. The resource is
    // not updated again, so every iteration moves by the same 16 ms step, however long the run
    // really takes.
    time.update(start);
    time.update(start + std::chrono::milliseconds(16));
    world.insert_resource(time);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coordinate(-50000.0f, 50000.0f);
    constexpr std::size_t count = 5000;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vec3 destination(coordinate(rng), coordinate(rng), 0.0f);
        // The speed is tiny against destinations spread over 100,000 units on each axis: 16 ms at
        // 1e-3 covers 0.000016 units. The entities therefore stay on their way through the whole
        // run instead of arriving and dropping out of the work being timed.
        world.spawn(vosk_client::Command{vosk_client::CommandMove{destination, std::nullopt, std::nullopt}},
                    gc::MoveSpeed{1e-3f}, vosk_client::FacingDirection{0.0f, 3.0f},
                    vosk_client::Position{{coordinate(rng), coordinate(rng), 0.0f}}, engine::Transform{});
    }
    auto position = engine::make_system<&vosk_client::update_position_system>();
    auto facing = engine::make_system<&vosk_client::facing_direction_system>();
    for (auto _ : state) {
        // Both systems are timed together, as is the facing reset that follows, so an item in the
        // rate is one entity taken through all three.
        run_command_system_once(state, world, *position);
        run_command_system_once(state, world, *facing);
        // Keep every entity turning: a settled facing costs less than the frames that matter.
        world.query<engine::Data<vosk_client::FacingDirection&>>().for_each(
            [](engine::Tracked<vosk_client::FacingDirection> f) { f.write_silently().actual = 3.0f; });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_PositionAndFacing5000);

void BM_CollisionHeightOnly1000Among10000(benchmark::State& state) {
    engine::World world;
    const engine::AssetServer server(std::make_shared<engine::MemoryReader>());
    auto zones = engine::Assets<vosk_client::ZoneLoaderAsset>(server.handles());
    vosk_client::ZoneLoaderAsset zone;
    // Only these two grid values are filled in; the rest of the zone keeps its defaults.
    zone.zon.grid_per_patch = 4.0f;
    zone.zon.grid_size = 250.0f;
    // The zone must be added while `zones` is still local: the next line moves the store into the
    // world, and the handle taken here then refers to that store.
    world.insert_resource(vosk_client::CurrentZone{vosk_data::ZoneId(1), zones.add(std::move(zone))});
    world.insert_resource(std::move(zones));
    engine::PhysicsContext physics;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(0.0f, 1000.0f);
    // All 10,000 collider descriptions point at this one shape, so it is declared at function
    // level, where it outlives the loop that inserts them and every timed run.
    const engine::Collider box{engine::Cuboid{{1.0f, 1.0f, 1.0f}}};
    for (std::size_t i = 0; i < 10000; ++i) {
        // Spreads the boxes over x from 0 to 1,000 and z from -1,000 to 0, but only 10 units of
        // height: a draw of 500 becomes y = 5.
        const engine::Transform at =
            engine::Transform::from_xyz(coordinate(rng), coordinate(rng) / 100.0f, -coordinate(rng));
        physics.insert(world.spawn(), engine::ColliderDesc{&box, std::nullopt, {0x1u, 0xFFFFFFFFu}, {}},
                       at.compute_affine());
    }
    // Every box has to be inserted before this move, since the local context is given up here and
    // the system works on the world's copy.
    world.insert_resource(std::move(physics));
    constexpr std::size_t count = 1000;
    std::vector<engine::Entity> movers;
    for (std::size_t i = 0; i < count; ++i) {
        // Positions are a hundred times larger than the box coordinates: a draw of 250 puts a
        // mover at 25,000, while the same draw puts a box at 250.
        movers.push_back(world.spawn(vosk_client::Position{{coordinate(rng) * 100.0f, coordinate(rng) * 100.0f, 0}},
                                     engine::Transform{}, vosk_client::CollisionHeightOnly{}));
    }
    auto system = engine::make_system<&vosk_client::collision_height_only_system>();
    for (auto _ : state) {
        state.PauseTiming();
        // Shifts every mover by 10 units so that each run meets new positions, with the clock
        // stopped to keep the shift out of the result. The write does not use `write_silently`,
        // unlike the facing reset in the case above.
        world.query<engine::Data<vosk_client::Position&>, engine::With<vosk_client::CollisionHeightOnly>>().for_each(
            [](engine::Tracked<vosk_client::Position> p) { p->position.x += 10.0f; });
        state.ResumeTiming();
        run_command_system_once(state, world, *system);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_CollisionHeightOnly1000Among10000);

} // namespace
