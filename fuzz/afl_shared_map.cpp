// AFL builds only: hands the coverage map that AFL++'s runtime mapped to the classic GCC
// instrumentation before any instrumented code runs.
//
// The classic instrumentation takes the map from `__afl_global_area_ptr`; while that is null, the
// first instrumented block to run maps it itself and starts a fork server of its own there. In
// the targets that build the whole client, that block is a static initializer, before `main`: its
// fork server knows nothing of persistent mode (it waits for the child to end, and a persistent
// child stops itself after each input, so every input times out) and forks before the driver's
// deferred start. Given the pointer first, the instrumentation uses the runtime's map and leaves
// the fork server to the runtime, which the driver starts in `main` with persistent mode.
//
// This file itself must stay uninstrumented (it runs before the pointer is set): its code lives in
// a section of its own, which the instrumentation skips.

#include <cstdlib>

extern "C" {
// The runtime's map: AFL++'s shared memory once its early constructor ran under afl-fuzz.
extern unsigned char* __afl_area_ptr;
// Common to every file the classic instrumentation compiled.
extern unsigned char* __afl_global_area_ptr;
}

namespace {

// After the runtime's constructors (priorities below 101), before every default-priority one.
__attribute__((constructor(101), section("vosk_afl_untraced"))) void share_the_runtime_map() {
    if (std::getenv("__AFL_SHM_ID") != nullptr) {
        __afl_global_area_ptr = __afl_area_ptr;
    }
}

} // namespace
