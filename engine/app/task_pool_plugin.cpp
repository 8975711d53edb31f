/*
 * Supplies the I/O and compute pools as a resource and, from the First schedule, runs the tasks of
 * pools that have no threads.
 */
#include "engine/app/task_pool_plugin.hpp"

#include "engine/app/app.hpp"

namespace engine {

namespace {

void run_pending_tasks_system(Read<TaskPools> pools) {
    // The null check admits a TaskPools that was inserted with only one pool.
    if (pools->io && pools->io->thread_count() == 0) {
        pools->io->run_pending();
    }
    if (pools->compute && pools->compute->thread_count() == 0) {
        pools->compute->run_pending();
    }
}

} // namespace

void TaskPoolPlugin::build(App& app) {
    if (!app.world().contains_resource<TaskPools>()) {
        app.insert_resource(
            TaskPools{std::make_shared<IoTaskPool>(io_threads), std::make_shared<ComputeTaskPool>(compute_threads)});
    }
    app.add_systems(First, system<&run_pending_tasks_system>());
}

} // namespace engine
