/*
 * Reads the calling thread's CPU mask on the first call of `allowed_cores` and derives every later
 * pinning from that stored copy. The guard's constructor reaches it through `first_cores` before
 * narrowing the mask, so its destructor can restore the full one.
 */
#include "bench/vosk_client_bench_cores.hpp"

#include <cstdlib>

namespace vosk_client_bench {

const cpu_set_t& allowed_cores() {
    static const cpu_set_t allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0) {
            std::abort();
        }
        return set;
    }();
    return allowed;
}

int allowed_core_count() {
    return CPU_COUNT(&allowed_cores());
}

cpu_set_t first_cores(std::int64_t count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::int64_t taken = 0;
    // Takes set cores in ascending order: a mask of 2, 3 and 6 with a count of 2 gives 2 and 3. A
    // count above the mask's size gives the whole mask.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed_cores())) {
            CPU_SET(cpu, &set);
            ++taken;
        }
    }
    return set;
}

OnFirstCores::OnFirstCores(std::int64_t count) {
    const cpu_set_t on = first_cores(count);
    if (::sched_setaffinity(0, sizeof on, &on) != 0) {
        std::abort();
    }
}

OnFirstCores::~OnFirstCores() {
    ::sched_setaffinity(0, sizeof(cpu_set_t), &allowed_cores());
}

} // namespace vosk_client_bench
