#include "engine/tasks/task_pool.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/tasks/par_drain.hpp"
#include "engine/tasks/par_for_each.hpp"
#include "vosk-core/src/log.hpp"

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

// Every part runs once, part 0 on the caller, whatever the count of parts against the threads;
// nested in a task of the same pool too.
TEST_P(Pools, for_each_part_runs_every_part_once) {
    TaskPool pool(GetParam());
    for (const std::size_t parts : {0U, 1U, 3U, 9U}) {
        std::vector<std::atomic<int>> ran(parts);
        std::thread::id first_on;
        pool.for_each_part(parts, [&](std::size_t i) {
            ++ran[i];
            if (i == 0) {
                first_on = std::this_thread::get_id();
            }
        });
        for (std::size_t i = 0; i < parts; ++i) {
            EXPECT_EQ(ran[i].load(), 1) << parts << " parts, part " << i;
        }
        if (parts > 0) {
            EXPECT_EQ(first_on, std::this_thread::get_id());
        }
    }
    auto outer = pool.scope<int>([&](engine::Scope<int>& s) {
        for (int t = 0; t < 4; ++t) {
            s.spawn([&pool] {
                std::atomic<int> sum{0};
                pool.for_each_part(5, [&](std::size_t i) { sum += static_cast<int>(i); });
                return sum.load();
            });
        }
    });
    EXPECT_EQ(outer, std::vector<int>(4, 10));
}

// A task that throws hands its exception to whoever waits on it, logged once; the pool and its
// other tasks carry on.
TEST_P(Pools, a_throwing_task_reaches_its_waiter_and_the_pool_carries_on) {
    TaskPool pool(GetParam());
    vosk_core::LogCapture capture;
    auto failing = pool.spawn([]() -> int { throw std::runtime_error("task broke"); });
    auto fine = pool.spawn([] { return 5; });
    EXPECT_THROW(
        {
            try {
                (void)failing.get();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "task broke");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(fine.get(), 5);
    EXPECT_EQ(capture.count("task broke"), 1U);
    // The poll that finds it done rethrows; later polls give nothing.
    auto polled = pool.spawn([]() -> int { throw std::runtime_error("polled task broke"); });
    pool.wait_until([&] { return polled.ready(); });
    EXPECT_THROW((void)polled.poll(), std::runtime_error);
    EXPECT_FALSE(polled.poll().has_value());

    // A scope waits for all of its tasks before it passes the first failure on: the others use
    // the caller's frame.
    std::atomic<int> ran{0};
    EXPECT_THROW((void)pool.scope<int>([&](engine::Scope<int>& s) {
        for (int i = 0; i < 50; ++i) {
            s.spawn([&ran, i] {
                if (i % 10 == 3) {
                    throw std::logic_error("scope task broke");
                }
                ++ran;
                return i;
            });
        }
    }),
                 std::logic_error);
    EXPECT_EQ(ran.load(), 45);

    // So does for_each_part, when a part on the caller or on a pool thread throws.
    for (const std::size_t throwing : {0U, 2U}) {
        std::atomic<int> parts_ran{0};
        EXPECT_THROW(pool.for_each_part(5,
                                        [&](std::size_t i) {
                                            if (i == throwing) {
                                                throw std::runtime_error("part broke");
                                            }
                                            ++parts_ran;
                                        }),
                     std::runtime_error)
            << "part " << throwing;
        EXPECT_EQ(parts_ran.load(), 4) << "part " << throwing;
    }
    EXPECT_EQ(pool.spawn([] { return 9; }).get(), 9);
}

INSTANTIATE_TEST_SUITE_P(ThreadCounts, Pools, ::testing::Values(0, 1, 4));

// While the caller runs part 0, part i runs on pool thread i - 1: the same thread every call, a
// different one for each part.
TEST(ForEachPart, keeps_each_part_on_its_thread) {
    constexpr std::size_t threads = 3;
    TaskPool pool(threads);
    std::vector<std::thread::id> first_call(threads + 1);
    for (int call = 0; call < 20; ++call) {
        std::vector<std::thread::id> on(threads + 1);
        std::atomic<std::size_t> started{0};
        pool.for_each_part(threads + 1, [&](std::size_t i) {
            on[i] = std::this_thread::get_id();
            if (i == 0) {
                // Only the pool's threads can run the others meanwhile.
                while (started.load() < threads) {
                    std::this_thread::yield();
                }
            } else {
                ++started;
            }
        });
        if (call == 0) {
            first_call = on;
            for (std::size_t i = 1; i <= threads; ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_NE(on[i], on[j]) << "parts " << i << " and " << j;
                }
            }
        }
        EXPECT_EQ(on, first_call) << "call " << call;
    }
}

// A pool of one thread, kept busy by a task of its own until the end of the test.
struct BusyPool {
    TaskPool pool{1};
    std::promise<void> started;
    std::promise<void> release;
    engine::Task<void> busy = pool.spawn([this, released = release.get_future()] {
        started.set_value();
        released.wait();
    });

    BusyPool() { started.get_future().wait(); }
    ~BusyPool() {
        release.set_value();
        busy.get();
    }
};

// A part whose thread is busy elsewhere is run by the caller.
TEST(ForEachPart, does_not_wait_for_a_busy_pool_thread) {
    BusyPool busy;
    TaskPool& pool = busy.pool;
    std::vector<std::thread::id> on(3);
    pool.for_each_part(3, [&](std::size_t i) { on[i] = std::this_thread::get_id(); });
    EXPECT_EQ(on, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

// The calling thread takes indices at once: a pool whose only thread is busy elsewhere does not
// hold the work back.
TEST(ParDrain, does_not_wait_for_a_busy_pool_thread) {
    BusyPool busy;
    TaskPool& pool = busy.pool;
    std::atomic<std::size_t> sum{0};
    engine::par_drain(pool, 100, [&](engine::IndexQueue& queue) {
        while (const auto index = queue.next()) {
            sum += *index;
        }
    });
    EXPECT_EQ(sum.load(), 99U * 100 / 2);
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
