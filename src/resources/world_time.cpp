#include "src/resources/world_time.hpp"

#include <random>

namespace vosk_client {

namespace {

std::mt19937_64& thread_generator() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

} // namespace

WorldTime::WorldTime() : ticks(std::uniform_int_distribution<std::uint64_t>(0, 9999)(thread_generator())) {}

} // namespace vosk_client
