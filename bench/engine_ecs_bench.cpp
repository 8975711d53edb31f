// ECS performance figures: spawning and despawning, recycling ids, adding and removing components,
// lookups, queries over one to three components, change scans and a system-like pass. Timed by
// hand on a Release build; CI only builds this. Every benchmark reports `per_entity`, the time per
// entity (or per scanned entity). Creation is timed into a fresh world (`create_with_two`, its page
// faults included) beside a grown one (`create_with_two_warm`), the pair to put beside another ECS
// library measured on the same machine.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/ecs/ecs.hpp"

namespace {

using namespace engine;

constexpr std::size_t N = std::size_t{1} << 20;

struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 1, y = 1, z = 1;
};
struct Health {
    int hp = 100;
};
struct Tag {};

void per_entity(benchmark::State& state, std::size_t count) {
    state.counters["per_entity"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<Entity> fill(World& world, std::size_t n) {
    std::vector<Entity> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(world.spawn(Position{static_cast<float>(i)}, Velocity{}));
    }
    return out;
}

// The "warm" variants run in a world (and command buffer) that already held N entities, so the
// memory is touched before timing: they measure the operation apart from first-touch page faults,
// which dominate the fresh-world variants on a virtual machine.
void despawn_all(World& world, const std::vector<Entity>& entities) {
    for (Entity e : entities) {
        world.despawn(e);
    }
}

void create_with_two_warm(benchmark::State& state) {
    World world;
    despawn_all(world, fill(world, N));
    std::vector<Entity> created(N);
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i) {
            created[i] = world.spawn(Position{}, Velocity{});
        }
        state.PauseTiming();
        despawn_all(world, created);
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(create_with_two_warm)->Unit(benchmark::kMillisecond);

void create_with_two_commands_warm(benchmark::State& state) {
    World world;
    despawn_all(world, fill(world, N));
    CommandBuffer buffer;
    std::vector<Entity> created(N);
    for (auto _ : state) {
        Commands commands(world, buffer);
        for (std::size_t i = 0; i < N; ++i) {
            created[i] = commands.spawn(Position{}, Velocity{}).id();
        }
        buffer.apply(world);
        state.PauseTiming();
        despawn_all(world, created);
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(create_with_two_commands_warm)->Unit(benchmark::kMillisecond);

void destroy_with_two_commands_warm(benchmark::State& state) {
    World world;
    CommandBuffer buffer;
    std::vector<Entity> entities = fill(world, N);
    {
        Commands warm(world, buffer);
        for (Entity e : entities) {
            warm.entity(e).despawn();
        }
        buffer.apply(world);
    }
    for (auto _ : state) {
        state.PauseTiming();
        entities = fill(world, N);
        state.ResumeTiming();
        Commands commands(world, buffer);
        for (Entity e : entities) {
            commands.entity(e).despawn();
        }
        buffer.apply(world);
    }
    per_entity(state, N);
}
BENCHMARK(destroy_with_two_commands_warm)->Unit(benchmark::kMillisecond);

void create_empty(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        for (std::size_t i = 0; i < N; ++i) {
            benchmark::DoNotOptimize(world->spawn());
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(create_empty)->Unit(benchmark::kMillisecond);

void create_with_two(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        for (std::size_t i = 0; i < N; ++i) {
            benchmark::DoNotOptimize(world->spawn(Position{}, Velocity{}));
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(create_with_two)->Unit(benchmark::kMillisecond);

void create_with_two_commands(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        CommandBuffer buffer;
        Commands commands(*world, buffer);
        for (std::size_t i = 0; i < N; ++i) {
            commands.spawn(Position{}, Velocity{});
        }
        buffer.apply(*world);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(create_with_two_commands)->Unit(benchmark::kMillisecond);

void destroy_with_two(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto entities = fill(*world, N);
        state.ResumeTiming();
        for (Entity e : entities) {
            world->despawn(e);
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(destroy_with_two)->Unit(benchmark::kMillisecond);

void destroy_with_two_commands(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto entities = fill(*world, N);
        state.ResumeTiming();
        CommandBuffer buffer;
        Commands commands(*world, buffer);
        for (Entity e : entities) {
            commands.entity(e).despawn();
        }
        buffer.apply(*world);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(destroy_with_two_commands)->Unit(benchmark::kMillisecond);

void recycle(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        std::vector<Entity> entities;
        entities.reserve(N);
        for (std::size_t i = 0; i < N; ++i) {
            entities.push_back(world->spawn());
        }
        for (Entity e : entities) {
            world->despawn(e);
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < N; ++i) {
            benchmark::DoNotOptimize(world->spawn());
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    per_entity(state, N);
}
BENCHMARK(recycle)->Unit(benchmark::kMillisecond);

void add_remove(benchmark::State& state) {
    World world;
    auto entities = fill(world, N);
    for (auto _ : state) {
        for (Entity e : entities) {
            world.insert(e, Health{});
        }
        for (Entity e : entities) {
            world.remove<Health>(e);
        }
    }
    per_entity(state, N);
}
BENCHMARK(add_remove)->Unit(benchmark::kMillisecond);

void get_sequential(benchmark::State& state) {
    World world;
    auto entities = fill(world, N);
    for (auto _ : state) {
        float sum = 0;
        for (Entity e : entities) {
            sum += world.get<Position>(e)->x;
        }
        benchmark::DoNotOptimize(sum);
    }
    per_entity(state, N);
}
BENCHMARK(get_sequential)->Unit(benchmark::kMillisecond);

void get_random(benchmark::State& state) {
    World world;
    auto entities = fill(world, N);
    std::mt19937 rng(7);
    std::shuffle(entities.begin(), entities.end(), rng);
    for (auto _ : state) {
        float sum = 0;
        for (Entity e : entities) {
            sum += world.get<Position>(e)->x;
        }
        benchmark::DoNotOptimize(sum);
    }
    per_entity(state, N);
}
BENCHMARK(get_random)->Unit(benchmark::kMillisecond);

// The reference for random gets: what a sparse-set library does for `storage.get(e)` with the
// storage looked up once (the fastest way a user of EnTT writes it): a paged sparse array gives the
// dense position, and the values sit in pages of 1024. Built with the same entities in the same
// order; `get_random_query` is to be read against it.
struct SparseSetReference {
    std::vector<std::unique_ptr<std::uint32_t[]>> sparse; // pages of 4096 dense positions
    std::vector<std::unique_ptr<Position[]>> packed;      // pages of 1024 values

    explicit SparseSetReference(const std::vector<Entity>& entities) {
        for (std::uint32_t pos = 0; pos < entities.size(); ++pos) {
            const std::uint32_t index = entities[pos].index();
            if ((index >> 12) >= sparse.size()) {
                sparse.resize((index >> 12) + 1);
            }
            if (!sparse[index >> 12]) {
                sparse[index >> 12] = std::make_unique<std::uint32_t[]>(4096);
            }
            sparse[index >> 12][index & 4095] = pos;
            if ((pos >> 10) >= packed.size()) {
                packed.push_back(std::make_unique<Position[]>(1024));
            }
            packed[pos >> 10][pos & 1023] = Position{static_cast<float>(index)};
        }
    }
    [[nodiscard]] const Position& get(Entity e) const {
        const std::uint32_t pos = sparse[e.index() >> 12][e.index() & 4095];
        return packed[pos >> 10][pos & 1023];
    }
};

// N entities and their ids in a random order; the sparse-set reference, when asked for, is built
// from the same entities in creation order.
struct RandomGets {
    World world;
    std::vector<Entity> entities = fill(world, N);
    std::optional<SparseSetReference> reference;

    explicit RandomGets(bool with_reference) {
        if (with_reference) {
            reference.emplace(entities);
        }
        std::mt19937 rng(7);
        std::shuffle(entities.begin(), entities.end(), rng);
    }
};

template <class Q>
void query_gets(Q& q, const std::vector<Entity>& entities) {
    float sum = 0;
    for (Entity e : entities) {
        if (const auto found = q.get(e)) {
            sum += found->get().x;
        }
    }
    benchmark::DoNotOptimize(sum);
}

void reference_gets(const SparseSetReference& reference, const std::vector<Entity>& entities) {
    float sum = 0;
    for (Entity e : entities) {
        sum += reference.get(e).x;
    }
    benchmark::DoNotOptimize(sum);
}

// Random gets as systems make them: through a query, whose pools are looked up once per run.
void get_random_query(benchmark::State& state) {
    RandomGets gets(false);
    auto q = gets.world.query<Data<const Position&>>();
    for (auto _ : state) {
        query_gets(q, gets.entities);
    }
    per_entity(state, N);
}
BENCHMARK(get_random_query)->Unit(benchmark::kMillisecond);

void get_random_sparse_set_reference(benchmark::State& state) {
    const RandomGets gets(true);
    for (auto _ : state) {
        reference_gets(*gets.reference, gets.entities);
    }
    per_entity(state, N);
}
BENCHMARK(get_random_sparse_set_reference)->Unit(benchmark::kMillisecond);

// The two above in one world, a pass of each in turn (which goes first alternating): `vs_reference`
// is the median of the pairs' ratios, query over reference, which the host's speed, swinging
// between runs and within one, moves far less than it moves two benchmarks' times.
void get_random_query_vs_reference(benchmark::State& state) {
    RandomGets gets(true);
    auto q = gets.world.query<Data<const Position&>>();
    const auto timed = [](auto&& pass) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto ours = [&] { return timed([&] { query_gets(q, gets.entities); }); };
    const auto theirs = [&] { return timed([&] { reference_gets(*gets.reference, gets.entities); }); };
    std::vector<double> ratios;
    bool query_first = true;
    for (auto _ : state) {
        const double first = query_first ? ours() : theirs();
        const double second = query_first ? theirs() : ours();
        ratios.push_back(query_first ? first / second : second / first);
        query_first = !query_first;
        state.SetIterationTime(first + second);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["vs_reference"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}
BENCHMARK(get_random_query_vs_reference)->UseManualTime()->Unit(benchmark::kMillisecond);

void iterate_one(benchmark::State& state) {
    World world;
    fill(world, N);
    auto q = world.query<Data<const Position&>>();
    for (auto _ : state) {
        float sum = 0;
        q.for_each([&](const Position& p) { sum += p.x; });
        benchmark::DoNotOptimize(sum);
    }
    per_entity(state, N);
}
BENCHMARK(iterate_one)->Unit(benchmark::kMillisecond);

void iterate_two_one_written(benchmark::State& state) {
    World world;
    fill(world, N);
    auto q = world.query<Data<Position&, const Velocity&>>();
    for (auto _ : state) {
        q.for_each([](Tracked<Position> p, const Velocity& v) {
            p->x += v.x;
            p->y += v.y;
            p->z += v.z;
        });
        benchmark::ClobberMemory();
    }
    per_entity(state, N);
}
BENCHMARK(iterate_two_one_written)->Unit(benchmark::kMillisecond);

void iterate_three(benchmark::State& state) {
    World world;
    for (std::size_t i = 0; i < N; ++i) {
        world.spawn(Position{}, Velocity{}, Health{});
    }
    auto q = world.query<Data<Position&, const Velocity&, const Health&>>();
    for (auto _ : state) {
        q.for_each(
            [](Tracked<Position> p, const Velocity& v, const Health& h) { p->x += v.x * static_cast<float>(h.hp); });
        benchmark::ClobberMemory();
    }
    per_entity(state, N);
}
BENCHMARK(iterate_three)->Unit(benchmark::kMillisecond);

// Half of the entities have all three; the per-entity figure is per entity of the smallest pool.
void iterate_half_have_all(benchmark::State& state) {
    World world;
    for (std::size_t i = 0; i < N; ++i) {
        const Entity e = world.spawn(Position{}, Velocity{});
        if (i % 2 == 0) {
            world.insert(e, Health{});
        }
    }
    auto q = world.query<Data<Position&, const Velocity&, const Health&>>();
    for (auto _ : state) {
        q.for_each(
            [](Tracked<Position> p, const Velocity& v, const Health& h) { p->x += v.x * static_cast<float>(h.hp); });
        benchmark::ClobberMemory();
    }
    per_entity(state, N / 2);
}
BENCHMARK(iterate_half_have_all)->Unit(benchmark::kMillisecond);

// One entity of N has all three: the query walks the one-element pool, so the pass costs nanoseconds.
void iterate_one_has_all(benchmark::State& state) {
    World world;
    for (std::size_t i = 0; i < N; ++i) {
        const Entity e = world.spawn(Position{}, Velocity{});
        if (i == N / 2) {
            world.insert(e, Health{});
        }
    }
    auto q = world.query<Data<Position&, const Velocity&, const Health&>>();
    for (auto _ : state) {
        q.for_each(
            [](Tracked<Position> p, const Velocity& v, const Health& h) { p->x += v.x * static_cast<float>(h.hp); });
        benchmark::ClobberMemory();
    }
    state.counters["per_pass"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(iterate_one_has_all);

// Changed<Position> over N entities with 1 % changed since the system's last run.
void changed_scan_one_percent(benchmark::State& state) {
    World world;
    auto entities = fill(world, N);
    using Q = Query<Data<Entity>, Changed<Position>>;
    auto qs = Q::init_state(world);
    for (auto _ : state) {
        state.PauseTiming();
        const Tick last_run = world.increment_change_tick();
        for (std::size_t i = 0; i < N; i += 100) {
            world.get_mut<Position>(entities[i]);
        }
        const Tick this_run = world.increment_change_tick();
        state.ResumeTiming();
        std::size_t n = 0;
        Q(world, qs, last_run, this_run).for_each([&](Entity) { ++n; });
        benchmark::DoNotOptimize(n);
    }
    per_entity(state, N);
}
BENCHMARK(changed_scan_one_percent)->Unit(benchmark::kMillisecond);

// 500k entities, 10 rounds removing a random half and creating as many again, then iterate.
void iterate_after_churn(benchmark::State& state, bool churn) {
    constexpr std::size_t n = 500'000;
    World world;
    auto entities = fill(world, n);
    if (churn) {
        std::mt19937 rng(11);
        for (int round = 0; round < 10; ++round) {
            std::shuffle(entities.begin(), entities.end(), rng);
            for (std::size_t i = 0; i < n / 2; ++i) {
                world.despawn(entities[i]);
            }
            for (std::size_t i = 0; i < n / 2; ++i) {
                entities[i] = world.spawn(Position{}, Velocity{});
            }
        }
    }
    auto q = world.query<Data<Position&, const Velocity&>>();
    for (auto _ : state) {
        q.for_each([](Tracked<Position> p, const Velocity& v) { p->x += v.x; });
        benchmark::ClobberMemory();
    }
    per_entity(state, n);
}
BENCHMARK_CAPTURE(iterate_after_churn, fresh, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(iterate_after_churn, churned, true)->Unit(benchmark::kMillisecond);

// A realistic system at 10^4 entities: resources, a filtered query with an optional component,
// change marking, and commands for a few entities; run through the system machinery.
struct Dead {};
struct FrameTime {
    float delta = 1.0F / 60.0F;
};

void movement_system(Query<Data<Entity, Position&, const Velocity&, Opt<Health&>>, Without<Dead>> query,
                     Read<FrameTime> time, Commands commands) {
    const float dt = time->delta;
    query.for_each([&](Entity e, Tracked<Position> p, const Velocity& v, Tracked<Health> h) {
        p->x += v.x * dt;
        p->y += v.y * dt;
        p->z += v.z * dt;
        if (h && h.get().hp <= 0) {
            commands.entity(e).insert(Dead{});
        }
    });
}

void realistic_system_pass(benchmark::State& state) {
    constexpr std::size_t n = 10'000;
    World world;
    world.insert_resource(FrameTime{});
    for (std::size_t i = 0; i < n; ++i) {
        const Entity e = world.spawn(Position{}, Velocity{});
        if (i % 3 == 0) {
            world.insert(e, Health{static_cast<int>(i % 1000)});
        }
    }
    auto system = make_system<&movement_system>();
    for (auto _ : state) {
        (void)system->run(world);
        system->apply_commands(world);
    }
    per_entity(state, n);
}
BENCHMARK(realistic_system_pass)->Unit(benchmark::kMicrosecond);

} // namespace
