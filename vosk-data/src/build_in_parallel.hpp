#pragma once

// The databases are built from dozens of independent files at start-up; building them side by side
// lets start-up take about as long as reading the files rather than the sum of all parsing.

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vosk_data {

// The cores this process may run on: its affinity mask where there is one (a process pinned to one
// core gains nothing from more threads), else every core.
[[nodiscard]] inline std::size_t usable_cores() noexcept {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    }
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

// Runs `task(0)` … `task(count - 1)`, each once, on up to as many threads as `usable_cores`
// (the calling thread is one of them), and returns when all have returned. Tasks must not depend on
// each other's order. When tasks throw, every other task still runs and the first exception caught
// is rethrown here.
template <class Task>
void build_in_parallel(std::size_t count, const Task& task) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(failure_mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    const std::size_t cores = usable_cores();
    const std::size_t helpers = std::min(cores, count) - std::min<std::size_t>(count, 1);
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no thread to be had: the ones there are, this one included, do the rest
        }
    }
    work();
    threads.clear(); // joins
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace vosk_data
