/*
 * Defines a system that counts its runs and instantiates it here.
 */
#include "engine/ecs/tests/extern_system.hpp"

namespace engine_test {

void count_runs_system(engine::Write<RunCounter> counter) {
    ++counter->runs;
}

} // namespace engine_test

ENGINE_INSTANTIATE_SYSTEM(engine_test::count_runs_system)
