#pragma once

// The frame event table: what to do at a motion frame, by event number 0 to 99.

#include <array>

#include "vosk-data/src/animation_event_flags.hpp"

namespace vosk_data_zarn {

inline constexpr std::size_t animation_event_count = 100;

// Cannot fail; every event number not in the edition's table is empty.
[[nodiscard]] std::array<vosk_data::AnimationEventFlags, animation_event_count> get_animation_event_flags() noexcept;

} // namespace vosk_data_zarn
