#pragma once

// The deletion timer of a character in the character list: the deletion completes one hour after
// `start_time`. Every operation takes the current wall-clock time as an argument (the system clock
// by default) so that callers and tests can supply their own clock. A plain value.

#include <chrono>
#include <cstdint>

namespace vosk_game_common {

struct CharacterDeleteTime {
    using Clock = std::chrono::system_clock;
    static constexpr std::chrono::seconds delete_delay{3600};

    // A deletion that starts at `now`.
    explicit CharacterDeleteTime(Clock::time_point now = Clock::now()) noexcept : start_time(now) {}

    // A deletion that completes `seconds_remaining` seconds after `now`. More than 3600 counts as
    // 3600: the timer never starts in the future.
    [[nodiscard]] static CharacterDeleteTime from_seconds_remaining(std::uint32_t seconds_remaining,
                                                                    Clock::time_point now = Clock::now()) noexcept;

    // The time still to wait, between zero and 3600 s. A clock set back before `start_time` reads
    // as no time elapsed (the full 3600 s).
    [[nodiscard]] std::chrono::nanoseconds get_time_until_delete(Clock::time_point now = Clock::now()) const noexcept;

    Clock::time_point start_time;
    friend bool operator==(const CharacterDeleteTime&, const CharacterDeleteTime&) = default;
};

} // namespace vosk_game_common
