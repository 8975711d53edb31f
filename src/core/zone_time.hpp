#pragma once

// The zone's time of day: the current state, how much of it has elapsed and the position in the
// zone's day cycle, plus the debug overwrite that freezes the clock. Cloneable; the sky's renderer
// reads it every frame. Starts all zero: Morning, weight 0, time 0, no overwrite.

#include <cstdint>

namespace vosk_client {

enum class ZoneTimeState : std::uint8_t { Morning, Day, Evening, Night };

struct ZoneTime {
    ZoneTimeState state = ZoneTimeState::Morning;
    // How much of the current state has elapsed, 0 to 1.
    float state_percent_complete = 0.0f;
    // The position in the zone's day cycle.
    std::uint32_t time = 0;
    // With the flag set, the time of day is `overwrite_time` and stands still.
    bool overwrite = false;
    std::uint32_t overwrite_time = 0;
};

} // namespace vosk_client
