#pragma once

// Probe systems for schedule tests: each appends its name to the Trace resource.

#include <string>
#include <vector>

#include "engine/ecs/system_param.hpp"

namespace engine::test {

struct Trace {
    std::vector<std::string> lines;
};

} // namespace engine::test

#define ENGINE_TEST_PROBE(name)                                                                                        \
    void name(::engine::Write<::engine::test::Trace> trace) {                                                          \
        trace->lines.push_back(#name);                                                                                 \
    }
