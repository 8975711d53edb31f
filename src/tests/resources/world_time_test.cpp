#include "src/resources/world_time.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(WorldTime, default_clock_starts_at_a_tick_below_ten_thousand) {
    for (int i = 0; i < 100; ++i) {
        const WorldTime time;
        EXPECT_LE(time.ticks.get(), 9999u);
        EXPECT_EQ(time.since_last_tick.count(), 0);
    }
}

} // namespace
} // namespace vosk_client
