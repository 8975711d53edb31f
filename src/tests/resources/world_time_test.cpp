#include "src/resources/world_time.hpp"

#include <gtest/gtest.h>

#include "src/core/random_source.hpp"

namespace vosk_client {
namespace {

TEST(WorldTime, a_new_clock_starts_at_a_tick_below_ten_thousand_drawn_from_the_given_generator) {
    RandomSource random(11);
    for (int i = 0; i < 100; ++i) {
        const WorldTime time(random.engine);
        EXPECT_LE(time.ticks.get(), 9999u);
        EXPECT_EQ(time.since_last_tick.count(), 0);
    }
    // The same seed gives the same first tick: a seeded run starts its clock where it did before.
    RandomSource first(5);
    RandomSource second(5);
    EXPECT_EQ(WorldTime(first.engine).ticks.get(), WorldTime(second.engine).ticks.get());
}

} // namespace
} // namespace vosk_client
