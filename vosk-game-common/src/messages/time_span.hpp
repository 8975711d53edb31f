#pragma once

// A length of time in messages: durations with sub-second precision.

#include <chrono>

namespace vosk_game_common {

using TimeSpan = std::chrono::nanoseconds;

} // namespace vosk_game_common
