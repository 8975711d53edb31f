#pragma once

// `par_drain(pool, count, worker)`: the indices [0, count) shared out one at a time to whichever
// thread is free. `worker(queue)` runs on the calling thread at once and in up to
// `pool.thread_count()` pool tasks; each call takes indices with `queue.next()` until it gives none,
// so every index is taken exactly once. Per-thread state (buffers, paths) lives in the worker's own
// frame. Unlike fixed batches, a pool thread that starts late or is preempted holds back at most the
// one index it has taken, not a share of the work. `worker` must be safe to run concurrently; the
// writes of every call are visible to the caller when `par_drain` returns. The order in which the
// indices are taken is not guaranteed.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>

#include "engine/tasks/task_pool.hpp"

namespace engine {

class IndexQueue {
public:
    explicit IndexQueue(std::size_t count) noexcept : count_(count) {}

    // The next index nobody has taken; none once all are taken.
    [[nodiscard]] std::optional<std::size_t> next() noexcept {
        if (next_.load(std::memory_order_relaxed) >= count_) {
            return std::nullopt;
        }
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        return index < count_ ? std::optional<std::size_t>(index) : std::nullopt;
    }

private:
    std::atomic<std::size_t> next_{0};
    std::size_t count_;
};

template <class Worker>
void par_drain(TaskPool& pool, std::size_t count, const Worker& worker) {
    IndexQueue queue(count);
    // More helpers than indices beyond the caller's first would only find the queue empty.
    const std::size_t helpers = std::min(pool.thread_count(), count > 0 ? count - 1 : 0);
    pool.scope<int>([&](Scope<int>& scope) {
        for (std::size_t n = 0; n < helpers; ++n) {
            scope.spawn([&] {
                worker(queue);
                return 0;
            });
        }
        worker(queue);
    });
}

} // namespace engine
