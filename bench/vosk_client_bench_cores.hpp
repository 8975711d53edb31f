#pragma once

// The cores a benchmark case runs on: the program's affinity mask when it started (as `taskset -c`
// set it) and its first cores, so that a case on N cores takes the same N in every run.

#include <sched.h>

#include <cstdint>

namespace vosk_client_bench {

// The program's affinity mask when it started (read once, before any case pinned itself).
[[nodiscard]] const cpu_set_t& allowed_cores();
[[nodiscard]] int allowed_core_count();

// The first `count` cores of the program's mask.
[[nodiscard]] cpu_set_t first_cores(std::int64_t count);

// This thread, and the threads and processes it starts meanwhile, on the first `count` cores of the
// program's mask while it lives; then on the whole mask again.
class OnFirstCores {
public:
    explicit OnFirstCores(std::int64_t count);
    ~OnFirstCores();
    OnFirstCores(const OnFirstCores&) = delete;
    OnFirstCores& operator=(const OnFirstCores&) = delete;
};

} // namespace vosk_client_bench
