/*
 * Provides a generator for each thread and a bounded draw that works with whichever generator it
 * is given.
 */
#include "src/components/thread_rng.hpp"

namespace vosk_client {

std::mt19937& thread_rng() {
    thread_local std::mt19937 rng{std::random_device{}()};
    return rng;
}

float draw_half_open(std::mt19937& rng, float low, float high) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (;;) {
        const float value = low + unit(rng) * (high - low);
        // If low equalled high, no value would pass and the loop would never end.
        if (value < high) {
            return value;
        }
    }
}

} // namespace vosk_client
