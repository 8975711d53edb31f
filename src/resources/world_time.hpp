#pragma once

// The world clock: server ticks and the time accumulated since the last one. No lock of its own.
// A default clock starts at a random tick so that nothing relies on the clock before the server
// sends its own.

#include <chrono>
#include <random>

#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct WorldTime {
    vosk_data::WorldTicks ticks;
    std::chrono::nanoseconds since_last_tick{0};

    // `ticks` uniformly from 0 to 9,999.
    explicit WorldTime(std::mt19937& rng);
    WorldTime(vosk_data::WorldTicks start_ticks, std::chrono::nanoseconds since) noexcept
        : ticks(start_ticks), since_last_tick(since) {}
};

} // namespace vosk_client
