#pragma once

// The calling thread's own random generator for the client's components, seeded once per thread
// from the operating system. Not shared between threads, so it needs no lock.

#include <random>

namespace vosk_client {

[[nodiscard]] std::mt19937& thread_rng();

// Uniform in [low, high): low + u × (high − low) for a uniform u in [0, 1), drawn again while
// rounding reaches `high`. Needs low < high.
[[nodiscard]] float draw_half_open(float low, float high);

} // namespace vosk_client
