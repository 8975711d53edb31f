// Per-frame costs of the combat and stat systems:
// - `projectile_system` flying 1,000 projectiles (half straight, half arcs) towards moving-free
//   targets far enough away that none arrives while measured;
// - `pending_damage_system` over 2,000 defenders with four waiting entries each (the frame time is
//   0, so the entries stay and every run walks them all: the steady state between hits);
// - the three `ability_values_system` passes over 5,000 NPCs of which 50 (1 %) change their move
//   mode before each run: the cost of finding the changes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/world.hpp"
#include "src/systems/combat/ability_values_system.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "src/systems/combat/projectile_system.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace {

namespace gc = vosk_game_common;

// A failure marks the benchmark as failed but does not leave the caller. In the warm-up call
// before a timed loop, it keeps that loop from running at all.
void run_once(benchmark::State& state, engine::World& world, engine::System& system) {
    if (!engine::run_system_once(world, system)) {
        state.SkipWithError("the system did not run");
    }
}

// Makes a clock reading with a chosen frame time: the first update sets the base and the second
// lies exactly delta after it, so the real clock's progress does not matter. The benchmarks insert
// it once and never update it, so every run sees the same frame time.
engine::Time frame_time(std::chrono::milliseconds delta) {
    engine::Time time;
    const auto start = engine::Clock::now();
    time.update(start);
    time.update(start + delta);
    return time;
}

void BM_ProjectileSystem1000(benchmark::State& state) {
    engine::World world;
    world.insert_resource(frame_time(std::chrono::milliseconds(16)));
    world.init_resource<engine::Events<vosk_client::HitEvent>>();
    constexpr std::size_t count = 1000;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i);
        // Each target sits straight ahead of its projectile, at the same x and a million units
        // along z. With the low move speed below, this keeps the workload constant over the whole
        // measurement.
        const engine::Entity target =
            world.spawn(engine::GlobalTransform(engine::Transform::from_xyz(x, 0.0f, 1.0e6f)));
        vosk_client::Projectile projectile;
        projectile.target = vosk_client::ProjectileTarget{target};
        projectile.source = target;
        projectile.move_speed = 0.01f;
        projectile.move_type = i % 2 == 0 ? vosk_client::projectile_move_straight : vosk_client::projectile_move_arc;
        world.spawn(std::move(projectile), engine::Transform::from_xyz(x, 0.0f, 0.0f));
    }
    auto system = engine::make_system<&vosk_client::projectile_system>();
    // One run before the loop keeps first-run work out of the timing.
    run_once(state, world, *system);
    for (auto _ : state) {
        run_once(state, world, *system);
    }
    // Counted from the world after the loop, so a value below 1000 would show that projectiles
    // were lost while measuring.
    state.counters["flying"] = static_cast<double>(world.query<engine::Data<const vosk_client::Projectile&>>().count());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ProjectileSystem1000);

// Times the walk over waiting damage entries. Items are defenders, not entries: one iteration
// counts 2000 although it covers 8000 entries.
void BM_PendingDamageSystem2000(benchmark::State& state) {
    engine::World world;
    world.insert_resource(frame_time(std::chrono::milliseconds(0)));
    world.init_resource<vosk_client::ClientEntityList>();
    const engine::Entity attacker = world.spawn();
    constexpr std::size_t count = 2000;
    for (std::size_t i = 0; i < count; ++i) {
        vosk_client::PendingDamageList list;
        for (std::uint32_t k = 0; k < 4; ++k) {
            vosk_client::PendingDamage damage;
            damage.attacker = attacker;
            // The four amounts are 10 to 13, 46 together, far below the defender's 1000 health
            // points.
            damage.damage.amount = 10 + k;
            list.entries.push_back(damage);
        }
        world.spawn(gc::HealthPoints{1000}, vosk_client::ClientEntity{{i}, vosk_client::ClientEntityType::Monster},
                    std::move(list));
    }
    auto system = engine::make_system<&vosk_client::pending_damage_system>();
    run_once(state, world, *system);
    for (auto _ : state) {
        run_once(state, world, *system);
    }
    // Sums the entries left after the loop; 2000 defenders with four each give 8000 as long as
    // none has been consumed.
    std::size_t waiting = 0;
    world.query<engine::Data<const vosk_client::PendingDamageList&>>().for_each(
        [&](const vosk_client::PendingDamageList& l) { waiting += l.entries.size(); });
    state.counters["waiting"] = static_cast<double>(waiting);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_PendingDamageSystem2000);

// Times the three passes when few NPCs have changed. The system objects are made once and reused,
// so what they remember between runs carries over from one iteration to the next.
void BM_AbilityValues5000OnePercentChanged(benchmark::State& state) {
    engine::World world;
    world.insert_resource(vosk_testing_game::sample_game_data());
    constexpr std::size_t count = 5000;
    constexpr std::size_t changed = count / 100;
    std::vector<engine::Entity> entities;
    for (std::size_t i = 0; i < count; ++i) {
        entities.push_back(world.spawn(gc::Npc{vosk_data::NpcId(vosk_testing_game::armed_npc)}, gc::StatusEffects{},
                                       gc::AbilityValues{}, gc::MoveMode::Walk, gc::HealthPoints{100},
                                       gc::MoveSpeed{}));
    }
    auto characters = engine::make_system<&vosk_client::ability_values_character_system>();
    auto npcs = engine::make_system<&vosk_client::ability_values_npc_system>();
    auto caps = engine::make_system<&vosk_client::ability_values_system>();
    // The warm-up and the timed loop share this lambda, so the passes run in the same order in
    // both.
    const auto run_passes = [&] {
        run_once(state, world, *characters);
        run_once(state, world, *npcs);
        run_once(state, world, *caps);
    };
    // All 5000 NPCs are new to the systems at this point; this untimed run deals with them, so
    // that the loop meets only the changes it makes itself.
    run_passes();
    std::size_t round = 0;
    for (auto _ : state) {
        // These 50 writes are inside the timed loop and count towards the result.
        for (std::size_t k = 0; k < changed; ++k) {
            // The step of 100 gives 50 distinct NPCs per round, spread over the whole list. Round
            // 0 takes 0, 100, up to 4900 and round 1 takes 50, 150, up to 4950; round 2 wraps
            // round to the set of round 0. The dereference relies on every NPC having been spawned
            // with a MoveMode.
            gc::MoveMode& mode = *world.get_mut<gc::MoveMode>(entities[(round * changed + k * 100) % count]);
            // Flipping the mode makes every write a real change of value, however often an NPC
            // comes up again.
            mode = mode == gc::MoveMode::Walk ? gc::MoveMode::Run : gc::MoveMode::Walk;
        }
        ++round;
        run_passes();
    }
    // Counts all 5000 NPCs per iteration, not the 50 changed ones, so the rate is that of looking
    // through the whole population.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_AbilityValues5000OnePercentChanged);

} // namespace
