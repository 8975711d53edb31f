#pragma once

// A system instantiated in its own unit (extern_system.cpp), the way the client's systems are.

#include "engine/ecs/system.hpp"

namespace engine_test {

struct RunCounter {
    int runs = 0;
};

void count_runs_system(engine::Write<RunCounter> counter);

} // namespace engine_test

ENGINE_EXTERN_SYSTEM(engine_test::count_runs_system)
