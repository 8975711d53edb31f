/*
 * Draws the default clock's first tick from the caller's generator, advancing it.
 */
#include "src/resources/world_time.hpp"

#include <random>

namespace vosk_client {

WorldTime::WorldTime(std::mt19937& rng) : ticks(std::uniform_int_distribution<std::uint64_t>(0, 9999)(rng)) {}

} // namespace vosk_client
