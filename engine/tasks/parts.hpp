#pragma once

// Even shares of a list for `TaskPool::for_each_part`: how many parts, where each begins, and the
// fork that runs each share on its part's thread.

#include <algorithm>
#include <cstddef>

#include "engine/tasks/task_pool.hpp"

namespace engine {

// One part for the caller and one for each thread of `pool`, but none of fewer than `min_per_part`
// of the `count` items: below that, waking a thread costs more than it saves. At least 1.
[[nodiscard]] inline std::size_t part_count(const TaskPool& pool, std::size_t count, std::size_t min_per_part) {
    return std::clamp<std::size_t>(count / std::max<std::size_t>(min_per_part, 1), 1, pool.thread_count() + 1);
}

// The first of the `count` items in part `i` of `parts`; part `parts` begins at `count`.
[[nodiscard]] constexpr std::size_t part_first(std::size_t count, std::size_t parts, std::size_t i) noexcept {
    return count * i / parts;
}

// `fn(begin, end)` for each even share of `count` items, as many as `part_count` gives, share i on
// the thread of part i: the same share on the same thread every call.
template <class F>
void for_each_share(TaskPool& pool, std::size_t count, std::size_t min_per_part, const F& fn) {
    const std::size_t parts = part_count(pool, count, min_per_part);
    pool.for_each_part(
        parts, [&](std::size_t part) { fn(part_first(count, parts, part), part_first(count, parts, part + 1)); });
}

} // namespace engine
