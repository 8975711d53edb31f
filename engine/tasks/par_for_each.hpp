#pragma once

// `par_for_each(query, pool, batch, fn)`: visits a query's matches in batches of `batch` driving-pool
// slots on the pool. With fewer than 2 pool threads it is one sequential pass. `fn` is copied into
// every batch and must be safe to run concurrently on different entities; Tracked writes to
// different entities are.

#include <algorithm>
#include <cstddef>

#include "engine/tasks/task_pool.hpp"

namespace engine {

template <class Q, class Fn>
void par_for_each(Q& query, TaskPool& pool, std::size_t batch, const Fn& fn) {
    const std::size_t n = query.partition_size();
    batch = std::max<std::size_t>(batch, 1);
    if (pool.thread_count() < 2 || n <= batch) {
        Fn local = fn;
        query.for_each_in(0, n, local);
        return;
    }
    query.note_writes(); // the batches then only read the pools' newest change
    pool.scope<int>([&](Scope<int>& scope) {
        for (std::size_t begin = 0; begin < n; begin += batch) {
            scope.spawn([&query, &fn, begin, end = std::min(begin + batch, n)] {
                Fn local = fn;
                query.for_each_in(begin, end, local);
                return 0;
            });
        }
    });
}

} // namespace engine
