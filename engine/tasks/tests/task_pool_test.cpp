#include "engine/tasks/task_pool.hpp"

#include <atomic>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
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

INSTANTIATE_TEST_SUITE_P(ThreadCounts, Pools, ::testing::Values(0, 1, 4));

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

TEST(ParForEach, visits_every_match_once_and_marks_writes) {
    engine::World world;
    for (int i = 0; i < 10000; ++i) {
        world.spawn(Value{i});
    }
    for (std::size_t threads : {0U, 4U}) {
        TaskPool pool(threads);
        auto q = world.query<engine::Data<Value&>>();
        engine::par_for_each(q, pool, 256, [](engine::Tracked<Value> v) { v->v += 1; });
    }
    long long sum = 0;
    world.query<engine::Data<const Value&>>().for_each([&](const Value& v) { sum += v.v; });
    EXPECT_EQ(sum, 9999LL * 10000 / 2 + 20000);
}

} // namespace
