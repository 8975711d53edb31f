/*
 * Checks the parallel build helpers from outside: which tasks run, on which threads, how failures
 * come back and where log lines end up. Tasks note what they did in atomics or a `ThreadSet`, and
 * the test thread reads the notes once the call has returned. `Gathering` holds tasks back so that
 * a result does not depend on one quick thread taking them all. Several tests nest calls, since
 * inner calls must share the threads, log holds and errors of the outer ones.
 */
#include "vosk-data/src/build_in_parallel.hpp"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vosk_data::build_in_parallel;
using vosk_data::build_ranges_in_parallel;
using vosk_data::build_steps_in_parallel;
using vosk_data::usable_cores;

// The threads that ran tasks.
class ThreadSet {
public:
    // Called from many tasks at once, hence the lock; a thread that runs several tasks is still
    // counted once.
    void add() {
        const std::lock_guard lock(mutex_);
        ids_.insert(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can inspect it after the lock is released.
    [[nodiscard]] std::set<std::thread::id> ids() const {
        const std::lock_guard lock(mutex_);
        return ids_;
    }

private:
    mutable std::mutex mutex_;
    std::set<std::thread::id> ids_;
};

// Holds each arriving task until `count` tasks have arrived or a second has passed, so that every
// thread a call can have takes part.
class Gathering {
public:
    explicit Gathering(std::size_t count) : count_(count) {}
    void arrive() {
        arrived_.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // The time limit keeps a test from hanging when fewer threads than `count` take part; the
        // test's own expectations then decide the outcome.
        while (arrived_.load() < count_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
    }

private:
    std::size_t count_;
    std::atomic<std::size_t> arrived_{0};
};

TEST(BuildInParallel, runs_every_task_exactly_once) {
    // No task, a single one, a few, and many.
    for (const std::size_t count : {0u, 1u, 3u, 200u}) {
        std::vector<std::atomic<int>> runs(count);
        build_in_parallel(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "task " << i << " of " << count;
        }
    }
}

TEST(BuildInParallel, a_throwing_task_leaves_the_others_running_and_is_rethrown) {
    // Thrown from a task of the call itself and from a task of a call made inside a task.
    for (const bool nested : {false, true}) {
        std::atomic<int> finished{0};
        const auto task = [&](std::size_t i) {
            if (i == 7) {
                throw std::runtime_error("task 7");
            }
            finished.fetch_add(1);
        };
        if (nested) {
            EXPECT_THROW(build_in_parallel(3, [&](std::size_t) { build_in_parallel(50, task); }), std::runtime_error);
            // Each of the three inner calls loses only its task 7, so 3 * 49 = 147 finish; the
            // error leaving one outer task does not stop the other two.
            EXPECT_EQ(finished.load(), 3 * 49);
        } else {
            EXPECT_THROW(build_in_parallel(50, task), std::runtime_error);
            EXPECT_EQ(finished.load(), 49);
        }
    }
}

TEST(BuildInParallel, calls_inside_tasks_share_the_threads_of_the_cores) {
    // Every outer task opens a call of its own; all of them together use no more threads than the
    // process may run on at once, and every inner task runs once.
    const std::size_t cores = usable_cores();
    ThreadSet threads;
    std::vector<std::atomic<int>> runs(8 * 40);
    build_in_parallel(8, [&](std::size_t outer) {
        build_in_parallel(40, [&](std::size_t inner) {
            threads.add();
            // Each pair has its own slot: outer 2, inner 5 is slot 85 of 320.
            runs[outer * 40 + inner].fetch_add(1);
            // Makes the tasks last long enough for other threads to take some.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
    });
    for (const auto& run : runs) {
        EXPECT_EQ(run.load(), 1);
    }
    // The calling thread may run tasks too and is counted within the limit.
    EXPECT_LE(threads.ids().size(), cores);
}

TEST(BuildInParallel, a_call_opened_while_the_threads_wake_for_another_still_has_every_thread) {
    // The idle threads wake one after another, each woken thread waking the next; a call opened
    // while they wake (here by a task of the call that woke them) still has every thread.
    const std::size_t cores = usable_cores();
    if (cores < 2) {
        GTEST_SKIP() << "one core: every task runs on the calling thread";
    }
    for (int round = 0; round < 3; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the threads asleep
        ThreadSet threads;
        Gathering all(cores);
        // Two outer tasks, so that the call has work for another thread; task 1 returns at once
        // and leaves its thread free for the inner call.
        build_in_parallel(2, [&](std::size_t i) {
            if (i == 0) {
                build_in_parallel(cores, [&](std::size_t) {
                    threads.add();
                    all.arrive();
                });
            }
        });
        // There are as many inner tasks as cores and each waits for the rest, so the ids reach
        // `cores` only if no thread had to take two.
        EXPECT_EQ(threads.ids().size(), cores) << "round " << round;
    }
}

TEST(BuildInParallel, tasks_log_into_the_callers_hold_on_every_thread) {
    vosk_core::LogCapture capture;
    vosk_core::LogHold hold;
    {
        const vosk_core::LogHold::Scope scope(&hold);
        // Spreads the outer tasks over up to four threads; with fewer, the waits run out and the
        // counts below still hold.
        Gathering all(4);
        build_in_parallel(4, [&](std::size_t i) {
            all.arrive();
            build_in_parallel(2, [&](std::size_t j) { vosk_core::logger("parallel_test").info("task {} {}", i, j); });
        });
    }
    // Nothing comes through before the release, although the scope has ended; afterwards all 4 * 2
    // = 8 lines are there.
    EXPECT_EQ(capture.lines().size(), 0u);
    hold.release();
    EXPECT_EQ(capture.lines().size(), 8u);
}

std::vector<std::string> texts_of(const vosk_core::LogCapture& capture) {
    std::vector<std::string> texts;
    for (const vosk_core::CapturedLine& line : capture.lines()) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(BuildStepsInParallel, the_steps_read_as_if_run_in_order_up_to_the_first_that_failed) {
    struct Case {
        std::set<std::size_t> failing;
        std::vector<std::string> lines;
        std::optional<std::string> error;
    };
    // Steps to fail, lines expected, error expected. A failing step keeps its "a" line but never
    // reaches "b", and lines of later steps are dropped although they ran. With 1 and 2 failing,
    // step 2 logs first in time, yet step 1's error is the one returned.
    const Case cases[] = {
        {{}, {"0 a", "0 b", "1 a", "1 b", "2 a", "2 b", "3 a", "3 b"}, std::nullopt},
        {{1}, {"0 a", "0 b", "1 a"}, "step 1 failed"},
        {{2, 1}, {"0 a", "0 b", "1 a"}, "step 1 failed"},
        {{0, 3}, {"0 a"}, "step 0 failed"},
    };
    constexpr std::size_t count = 4;
    // Step 3 comes first because each step waits for those after it; run from 0 upwards on a
    // single thread, step 0 would wait out its whole second.
    constexpr std::array<std::size_t, count> last_first = {3, 2, 1, 0};
    for (const Case& c : cases) {
        const vosk_core::LogCapture capture;
        // Each step logs only once the steps after it have logged: their lines come first in time.
        std::array<std::atomic<bool>, count> logged{};
        const auto result = build_steps_in_parallel(
            count,
            [&](std::size_t i) -> vosk_core::Result<void> {
                // One deadline for all the waits of this step, not one for each later step.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                for (std::size_t later = i + 1; later < count; ++later) {
                    while (!logged[later].load() && std::chrono::steady_clock::now() < until) {
                        std::this_thread::yield();
                    }
                }
                vosk_core::logger("parallel_test").info("{} a", i);
                // Set before the failure check, so that a failing step also lets the earlier ones
                // go on.
                logged[i] = true;
                if (c.failing.contains(i)) {
                    return std::unexpected(vosk_core::Error(fmt::format("step {} failed", i)));
                }
                vosk_core::logger("parallel_test").info("{} b", i);
                return {};
            },
            last_first);
        const std::string name = c.error.value_or("none failing");
        EXPECT_EQ(texts_of(capture), c.lines) << name;
        // Stops the test on a mismatch, because `error()` below may only be read from a failed
        // result.
        ASSERT_EQ(result.has_value(), !c.error) << name;
        if (c.error) {
            EXPECT_EQ(result.error().message(), *c.error);
        }
    }
}

TEST(BuildStepsInParallel, releases_into_the_callers_hold_and_nests) {
    // A step of an outer build that builds its own parts side by side: the parts' lines go into the
    // step's hold, and the outer steps' into the caller's.
    const vosk_core::LogCapture capture;
    vosk_core::LogHold hold;
    {
        const vosk_core::LogHold::Scope scope(&hold);
        const auto result = build_steps_in_parallel(2, [&](std::size_t i) -> vosk_core::Result<void> {
            // The failed part's error leaves the outer step here, so "0 done" is not logged.
            VOSK_CHECK(build_steps_in_parallel(3, [&](std::size_t j) -> vosk_core::Result<void> {
                vosk_core::logger("parallel_test").info("{} {}", i, j);
                if (i == 0 && j == 1) {
                    return std::unexpected(vosk_core::Error("part failed"));
                }
                return {};
            }));
            vosk_core::logger("parallel_test").info("{} done", i);
            return {};
        });
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "part failed");
    }
    EXPECT_TRUE(capture.lines().empty());
    hold.release();
    // Step 0 ends with its part 1: the line of part 2, if it ran, and all lines of outer step 1
    // are dropped.
    EXPECT_EQ(texts_of(capture), (std::vector<std::string>{"0 0", "0 1"}));
}

TEST(BuildInParallel, later_calls_reuse_the_threads_of_the_first) {
    const std::size_t cores = usable_cores();
    if (cores < 2) {
        GTEST_SKIP() << "one core: every task runs on the calling thread";
    }
    // Marked on every thread of the first call; a thread started later has it unmarked (a thread's
    // id may be handed on to a new thread, its thread-local values are not).
    static thread_local bool ran_in_first_call = false;
    // As many tasks as cores, each waiting for the others, so that every thread gets one and is
    // marked.
    Gathering gathering(cores);
    build_in_parallel(cores, [&](std::size_t) {
        ran_in_first_call = true;
        gathering.arrive();
    });
    ThreadSet later;
    std::atomic<int> on_new_threads{0};
    for (int call = 0; call < 5; ++call) {
        build_in_parallel(cores, [&](std::size_t) {
            later.add();
            // Reads the mark of the thread running this task and counts the task if that thread is
            // unmarked.
            on_new_threads.fetch_add(ran_in_first_call ? 0 : 1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    }
    // Without a second thread, the zero expected below would prove nothing about reuse.
    EXPECT_GT(later.ids().size(), 1u);
    EXPECT_EQ(on_new_threads.load(), 0);
}

TEST(BuildInParallel, pinned_to_one_core_every_task_runs_in_order_on_the_calling_thread) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // The core the thread is on now is one it is allowed to use.
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Not an ASSERT: returning here would leave the thread pinned for later tests.
    EXPECT_EQ(usable_cores(), 1u);
    // Unlocked, like `elsewhere`, because every task is expected on this one thread.
    std::vector<std::size_t> order;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    build_in_parallel(4, [&](std::size_t outer) {
        build_in_parallel(3, [&](std::size_t inner) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            order.push_back(outer * 3 + inner);
        });
    });
    // Ranges of one item are allowed, yet a single core gets the whole of [0, 1000) as one range,
    // which adds 0 and 1000 to `order`.
    build_ranges_in_parallel(0, 1000, 1, [&](std::size_t first, std::size_t last) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        order.push_back(first);
        order.push_back(last);
    });
    // Restored before the checks, so that a failure cannot skip it.
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1000}));
}

TEST(BuildRangesInParallel, covers_every_item_once_in_ranges_of_at_least_the_smallest_size) {
    // begin, end, smallest range
    const std::tuple<std::size_t, std::size_t, std::size_t> cases[] = {
        {0, 0, 16},  {5, 5, 16},   {9, 3, 16},      {1, 2, 16}, {1, 17, 16},
        {1, 33, 16}, {0, 1000, 1}, {1, 10000, 128}, {3, 50, 0},
    };
    for (const auto& [begin, end, smallest] : cases) {
        // Indexed by the item's own number, so the slots below `begin` exist too and must stay 0.
        std::vector<std::atomic<int>> runs(end > begin ? end : 0);
        std::atomic<std::size_t> ranges{0};
        std::atomic<bool> too_small{false};
        build_ranges_in_parallel(begin, end, smallest, [&](std::size_t first, std::size_t last) {
            ranges.fetch_add(1);
            // A range may be below the smallest size only when it is the whole interval: [1, 2) by
            // 16 is one range of one item.
            if (last - first < smallest && last - first < end - begin) {
                too_small = true;
            }
            for (std::size_t i = first; i < last; ++i) {
                runs[i].fetch_add(1);
            }
        });
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].load(), i >= begin ? 1 : 0) << i << " of [" << begin << ", " << end << ")";
        }
        EXPECT_FALSE(too_small) << "[" << begin << ", " << end << ") by " << smallest;
        // Empty or reversed bounds must not call the function at all; other bounds must call it at
        // least once.
        EXPECT_EQ(ranges.load() == 0, end <= begin) << "[" << begin << ", " << end << ")";
    }
}

} // namespace
