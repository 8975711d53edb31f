// The child processes of the start-up benchmark (`VOSK_STARTUP_BENCH_CHILD` set; the fresh-process
// and the warm loads) start the way the client's `main` does: under the client's allocator policy,
// set before anything else of the child runs.

#include <cstdlib>

#include "src/startup/allocator_policy.hpp"

namespace {

const bool child_policy = [] {
    if (std::getenv("VOSK_STARTUP_BENCH_CHILD") != nullptr) {
        vosk_client::set_allocator_policy();
    }
    return true;
}();

} // namespace
