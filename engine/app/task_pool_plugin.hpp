#pragma once

// The I/O and compute pools as the `TaskPools` resource. Pools with 0 threads run their queued
// tasks only at the apply point in First (and while someone waits on them), so in tests the frame
// at which work finishes is deterministic. A `TaskPools` inserted before the plugin wins. The app
// shuts both pools down before its world goes.

#include <cstddef>
#include <memory>

#include "engine/app/plugin.hpp"
#include "engine/tasks/task_pool.hpp"

namespace engine {

struct TaskPools {
    std::shared_ptr<IoTaskPool> io;
    std::shared_ptr<ComputeTaskPool> compute;
};

struct TaskPoolPlugin final : Plugin {
    std::size_t io_threads = 2;
    std::size_t compute_threads = ComputeTaskPool::default_threads();

    void build(App& app) override;
};

} // namespace engine
