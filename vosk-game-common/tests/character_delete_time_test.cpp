/*
 * Checks the countdown of a one-hour deletion timer, with the time left always between 0 and 3600
 * s. Every test but the last passes its own points in time, so those results do not depend on when
 * they run. The timer keeps only its start in view, and the time left follows from the distance
 * between that start and the given instant.
 */
#include "vosk-game-common/src/character_delete_time.hpp"

#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

using namespace std::chrono_literals;
using Clock = CharacterDeleteTime::Clock;

// Lies 50 years of 365 days after the epoch, so a start up to an hour earlier stays well above it,
// and 100000 h more still fits a signed 64-bit count of nanoseconds.
const Clock::time_point now = Clock::time_point{} + std::chrono::hours(24 * 365 * 50);

// The result keeps fractions of a second: after 3599250 ms exactly 750 ms are left. From 3600 s on
// it stays at zero instead of going negative.
TEST(CharacterDeleteTime, time_left_counts_down_one_hour_from_the_start) {
    struct Case {
        std::chrono::nanoseconds elapsed;
        std::chrono::nanoseconds left;
    };
    const std::array cases = {
        Case{0s, 3600s},
        Case{1ns, 3600s - 1ns},
        Case{3599250ms, 750ms},
        Case{3600s - 1ns, 1ns},
        Case{3600s, 0s},
        Case{100000h, 0s},
        // The clock was set back: no time has elapsed yet.
        Case{-10s, 3600s},
    };
    for (const auto& c : cases) {
        const CharacterDeleteTime timer(now);
        EXPECT_EQ(timer.get_time_until_delete(now + c.elapsed), c.left) << c.elapsed.count();
    }
}

TEST(CharacterDeleteTime, seconds_remaining_place_the_start_in_the_past) {
    struct Case {
        std::uint32_t remaining;
        std::chrono::nanoseconds left;
    };
    const std::array cases = {
        Case{3600, 3600s},
        Case{1800, 1800s},
        Case{0, 0s},
        // More than an hour never starts the timer in the future.
        Case{4000, 3600s},
        Case{0xFFFFFFFF, 3600s},
    };
    for (const auto& c : cases) {
        // With 1800 s remaining the start lies 1800 s before `now`, which leaves 3600 - 1800 =
        // 1800 s.
        const auto timer = CharacterDeleteTime::from_seconds_remaining(c.remaining, now);
        EXPECT_EQ(timer.get_time_until_delete(now), c.left) << c.remaining;
        // The time left cannot tell a start at `now` from a later one, since both give 3600 s, so
        // the start itself is checked as well.
        EXPECT_LE(timer.start_time, now) << c.remaining;
    }
}

TEST(CharacterDeleteTime, extreme_start_times_give_a_bounded_answer) {
    CharacterDeleteTime timer(now);
    // The difference between `now` and the smallest time point does not fit the clock's own count,
    // so a plain subtraction would overflow here.
    timer.start_time = Clock::time_point::min();
    EXPECT_EQ(timer.get_time_until_delete(now), 0s);
    timer.start_time = Clock::time_point::max();
    EXPECT_EQ(timer.get_time_until_delete(now), 3600s);
}

TEST(CharacterDeleteTime, a_new_timer_on_the_system_clock_reports_just_under_an_hour) {
    const CharacterDeleteTime timer;
    const auto left = timer.get_time_until_delete();
    EXPECT_LE(left, 3600s);
    // Ten seconds of slack allow for a slow run between the two clock readings.
    EXPECT_GT(left, 3590s);
}

} // namespace
} // namespace vosk_game_common
