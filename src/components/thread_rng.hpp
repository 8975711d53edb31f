#pragma once

// The calling thread's own random generator, seeded once per thread from the operating system, for
// work off the main schedule (the particle updates spread over the task pool, the network
// thread's turn order). Not shared between threads, so it needs no lock. Systems of the main
// schedule draw from `RandomSource` (src/core/random_source.hpp), which tests can seed.

#include <random>

namespace vosk_client {

[[nodiscard]] std::mt19937& thread_rng();

// Uniform in [low, high): low + u × (high − low) for a uniform u in [0, 1), drawn again while
// rounding reaches `high`. Needs low < high.
[[nodiscard]] float draw_half_open(std::mt19937& rng, float low, float high);

} // namespace vosk_client
