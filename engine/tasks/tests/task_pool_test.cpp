#include "engine/tasks/task_pool.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/tasks/par_drain.hpp"
#include "engine/tasks/par_for_each.hpp"

namespace {

using engine::TaskPool;

class Pools : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Pools, scope_returns_results_in_spawn_order) {
    TaskPool pool(GetParam());
    auto results = pool.scope<int>([](engine::Scope<int>& s) {
        for (int i = 0; i < 200; ++i) {
            s.spawn([i] { return i * i; });
        }
    });
    ASSERT_EQ(results.size(), 200U);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(results[i], i * i);
    }
}

TEST_P(Pools, a_task_may_open_a_scope_on_its_own_pool) {
    TaskPool pool(GetParam());
    // Every worker waits in a nested scope; waiting threads run queued tasks, so this finishes.
    auto outer = pool.scope<int>([&](engine::Scope<int>& s) {
        for (int i = 0; i < 8; ++i) {
            s.spawn([&pool, i] {
                auto inner = pool.scope<int>([i](engine::Scope<int>& t) {
                    for (int j = 0; j < 64; ++j) {
                        t.spawn([i, j] { return i * 100 + j; });
                    }
                });
                return std::accumulate(inner.begin(), inner.end(), 0);
            });
        }
    });
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(outer[i], i * 100 * 64 + 63 * 64 / 2);
    }
}

TEST_P(Pools, spawned_tasks_can_be_polled_and_waited) {
    TaskPool pool(GetParam());
    auto task = pool.spawn([] { return 42; });
    EXPECT_EQ(task.get(), 42);
    std::atomic<int> ran{0};
    auto v = pool.spawn([&] { ++ran; });
    v.get();
    EXPECT_EQ(ran.load(), 1);
}

// Together the worker's calls take every index once, and there are never more calls than the
// caller and the pool's threads.
TEST_P(Pools, par_drain_takes_every_index_once) {
    TaskPool pool(GetParam());
    for (const std::size_t count : {0U, 1U, 1000U}) {
        std::vector<std::atomic<int>> taken(count);
        std::atomic<std::size_t> calls{0};
        std::atomic<std::size_t> summed{0};
        engine::par_drain(pool, count, [&](engine::IndexQueue& queue) {
            ++calls;
            std::size_t own = 0;
            while (const auto index = queue.next()) {
                ++taken[*index];
                ++own;
            }
            summed += own;
        });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(taken[i].load(), 1) << i;
        }
        EXPECT_EQ(summed.load(), count);
        EXPECT_GE(calls.load(), 1U);
        EXPECT_LE(calls.load(), GetParam() + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadCounts, Pools, ::testing::Values(0, 1, 4));

// The calling thread takes indices at once: a pool whose only thread is busy elsewhere does not
// hold the work back.
TEST(ParDrain, does_not_wait_for_a_busy_pool_thread) {
    TaskPool pool(1);
    std::promise<void> started;
    std::promise<void> release;
    auto busy = pool.spawn([&, released = release.get_future()] {
        started.set_value();
        released.wait();
    });
    started.get_future().wait();
    std::atomic<std::size_t> sum{0};
    engine::par_drain(pool, 100, [&](engine::IndexQueue& queue) {
        while (const auto index = queue.next()) {
            sum += *index;
        }
    });
    EXPECT_EQ(sum.load(), 99U * 100 / 2);
    release.set_value();
    busy.get();
}

TEST(TaskPool, zero_threads_run_only_at_apply_points) {
    TaskPool pool(0);
    auto task = pool.spawn([] { return 7; });
    EXPECT_FALSE(task.ready());
    EXPECT_FALSE(task.poll().has_value());
    pool.run_pending();
    ASSERT_TRUE(task.ready());
    EXPECT_EQ(task.poll().value(), 7);
}

struct Value {
    int v = 0;
};

// A task that holds the last reference to its own pool destroys the pool on a worker: that worker
// cannot join itself, so it is left to end on its own, and the rest are joined.
TEST(TaskPool, a_pool_whose_last_reference_a_task_drops_ends_cleanly) {
    for (int round = 0; round < 50; ++round) {
        auto pool = std::make_shared<TaskPool>(3);
        // Shared with the task, which may still be inside `set_value` when the wait below returns.
        auto dropped = std::make_shared<std::promise<void>>();
        std::future<void> done = dropped->get_future();
        TaskPool& own = *pool;
        (void)own.spawn([held = std::move(pool), dropped]() mutable {
            held.reset();
            dropped->set_value();
        });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "round " << round;
    }
}

// Shutting down lets the workers finish what is queued; later tasks still run where someone waits.
TEST(TaskPool, shutdown_finishes_queued_tasks_and_later_waits_still_run_theirs) {
    TaskPool pool(2);
    std::atomic<int> ran{0};
    for (int i = 0; i < 100; ++i) {
        (void)pool.spawn([&ran] { ran.fetch_add(1); });
    }
    pool.shutdown();
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(pool.spawn([] { return 7; }).get(), 7);
    pool.shutdown();
}

TEST(ParForEach, visits_every_match_once_and_marks_writes) {
    engine::World world;
    for (int i = 0; i < 10000; ++i) {
        world.spawn(Value{i});
    }
    using Writes = engine::Query<engine::Data<Value&>>;
    using Changes = engine::Query<engine::Data<engine::Entity>, engine::Changed<Value>>;
    for (std::size_t threads : {0U, 4U}) {
        TaskPool pool(threads);
        const engine::Tick last_run = world.increment_change_tick();
        Writes q(world, Writes::init_state(world), last_run, world.increment_change_tick());
        engine::par_for_each(q, pool, 256, [](engine::Tracked<Value> v) { v->v += 1; });
        EXPECT_EQ(Changes(world, Changes::init_state(world), last_run, world.increment_change_tick()).count(), 10000U)
            << threads << " threads";
    }
    long long sum = 0;
    world.query<engine::Data<const Value&>>().for_each([&](const Value& v) { sum += v.v; });
    EXPECT_EQ(sum, 9999LL * 10000 / 2 + 20000);
}

} // namespace
