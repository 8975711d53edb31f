#pragma once

// The zone's time of day: the current state and how much of it has elapsed. Cloneable; the sky's
// renderer reads it every frame.

#include <cstdint>

namespace vosk_client {

enum class ZoneTimeState : std::uint8_t { Morning, Day, Evening, Night };

struct ZoneTime {
    ZoneTimeState state = ZoneTimeState::Day;
    // How much of the current state has elapsed, 0 to 1.
    float state_percent_complete = 0.0f;
};

} // namespace vosk_client
