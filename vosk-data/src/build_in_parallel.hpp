#pragma once

// The databases are built from dozens of independent files at start-up; building them side by side
// lets start-up take about as long as reading the files rather than the sum of all parsing.
//
// The threads that do it are started once, on the first call that can use them, and wait for the
// next call between loads: starting threads per call cost more processor time than the files'
// parsing gained (each start and each exit touches the address space of every core the process
// runs on). A call made from inside a task (a database whose own files are built side by side)
// shares those threads rather than starting more than there are cores.

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_data {

// The order to start `N` tasks in when the tasks `first` (the longest, so that none of them starts
// last and finishes alone) go before the rest: `first` in its order, then the others in theirs.
// Evaluated at compile time, a task named twice or out of range fails the build.
template <std::size_t N, std::size_t M>
consteval std::array<std::size_t, N> start_first(const std::array<std::size_t, M>& first) {
    std::array<std::size_t, N> order{};
    std::size_t next = 0;
    for (const std::size_t i : first) {
        if (i >= N || std::find(first.begin(), first.end(), i) != first.begin() + next) {
            throw "each task is started once";
        }
        order[next++] = i;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (std::find(first.begin(), first.end(), i) == first.end()) {
            order[next++] = i;
        }
    }
    return order;
}

// The cores this process may run on: the calling thread's affinity mask where there is one (a
// process pinned to one core gains nothing from more threads), else every core.
[[nodiscard]] std::size_t usable_cores() noexcept;

namespace detail {

// One call of `build_in_parallel`, shared by the threads that help it. Lives on the caller's stack.
struct ParallelJob {
    std::size_t count = 0;
    std::size_t helper_limit = 0; // threads beside the caller that may join
    void (*run)(const void*, std::size_t) = nullptr;
    const void* task = nullptr;
    std::exception_ptr failure;             // the first that a task threw
    vosk_core::LogHold* log_hold = nullptr; // the caller's: its tasks log into it on every thread
    // The shared threads' bookkeeping (build_in_parallel.cpp).
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> helpers{0}; // changed under the threads' mutex; read without it while waiting
    std::uint64_t order = 0;
    bool owner_waits = false;
};

// Runs every task of `job` on the calling thread and the shared threads; returns when all have
// returned.
void run_parallel_job(ParallelJob& job);

// Releases the steps' lines in index order up to and including the first step that failed, and
// returns that step's error; the later steps' lines stay held, to be dropped with their holds.
[[nodiscard]] vosk_core::Result<void> take_steps_in_order(std::span<vosk_core::LogHold> holds,
                                                          std::span<vosk_core::Result<void>> results);

} // namespace detail

// Runs `task(0)` … `task(count - 1)`, each once, on up to as many threads as `usable_cores`
// (the calling thread is one of them), and returns when all have returned. On one core every task
// runs on the calling thread, in order. Tasks must not depend on each other's order; a task may
// call `build_in_parallel` itself. When tasks throw, every other task still runs and the first
// exception caught is rethrown here. The tasks log into the caller's `LogHold`, if it has one.
template <class Task>
void build_in_parallel(std::size_t count, const Task& task) {
    const std::size_t cores = count > 1 ? usable_cores() : 1;
    if (cores <= 1) {
        std::exception_ptr failure;
        for (std::size_t i = 0; i < count; ++i) {
            try {
                task(i);
            } catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        return;
    }
    detail::ParallelJob job;
    job.count = count;
    job.helper_limit = (cores < count ? cores : count) - 1;
    job.task = std::addressof(task);
    job.run = [](const void* t, std::size_t i) { (*static_cast<const Task*>(t))(i); };
    job.log_hold = vosk_core::LogHold::current();
    detail::run_parallel_job(job);
    if (job.failure) {
        std::rethrow_exception(job.failure);
    }
}

// Runs `task(first, last)` over consecutive ranges that together cover [begin, end) once each,
// side by side as `build_in_parallel` does; for the rows of one large table, each built into its
// own slot. A range has at least `min_size` items (the whole when there are fewer), so that a small
// table is not cut into pieces whose hand-over costs more than building them. On one core it is one
// call over the whole.
template <class Task>
void build_ranges_in_parallel(std::size_t begin, std::size_t end, std::size_t min_size, const Task& task) {
    if (end <= begin) {
        return;
    }
    const std::size_t size = end - begin;
    const std::size_t cores = size > min_size ? usable_cores() : 1;
    // Twice as many ranges as cores: a core that finished early takes a second one.
    const std::size_t wanted = cores == 1 ? 1 : 2 * cores;
    const std::size_t ranges = std::clamp<std::size_t>(size / std::max<std::size_t>(min_size, 1), 1, wanted);
    build_in_parallel(ranges, [&](std::size_t i) { task(begin + size * i / ranges, begin + size * (i + 1) / ranges); });
}

// Runs `step(0)` … `step(count - 1)`, each returning `Result<void>`, side by side as
// `build_in_parallel` does, started in `start_order` (each index once; empty: in index order). For
// a build read ahead whose steps must be seen as if done one after another, stopping at the first
// that fails: returns the error of the first step in index order that failed, and each step's
// lines are held apart and released in index order through that step, into the caller's
// `LogHold` or the sinks. The lines of the steps after it are dropped; what those steps built is
// the caller's to drop.
template <class Step>
[[nodiscard]] vosk_core::Result<void> build_steps_in_parallel(std::size_t count, const Step& step,
                                                              std::span<const std::size_t> start_order = {}) {
    assert(start_order.empty() || start_order.size() == count);
    std::vector<vosk_core::LogHold> holds(count);
    std::vector<vosk_core::Result<void>> results(count);
    build_in_parallel(count, [&](std::size_t started) {
        const std::size_t i = start_order.empty() ? started : start_order[started];
        const vosk_core::LogHold::Scope scope(&holds[i]);
        results[i] = step(i);
    });
    return detail::take_steps_in_order(holds, results);
}

} // namespace vosk_data
