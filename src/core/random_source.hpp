#pragma once

// The client's seedable random generator for the systems of the main schedule: attack motions, eye
// blinks, NPC idle sounds, the start times of an effect's particle keyframes, the model viewer's
// picks and the world clock's first tick. A run seeds it from the operating system; a test inserts
// one with a fixed seed and gets the same draws every time. Work off the main schedule (the task
// pools, the network thread) draws from its thread's own generator (`thread_rng`) instead, since
// this one is not shared between threads.

#include <cstdint>
#include <random>

namespace vosk_client {

struct RandomSource {
    RandomSource() : engine(std::random_device{}()) {}
    explicit RandomSource(std::uint32_t seed) : engine(seed) {}

    std::mt19937 engine;
};

} // namespace vosk_client
