#pragma once

// The world clock between server updates: the frame time gathers, and once more than ten seconds
// have gathered the clock moves on by a tick, or by every tick due after a stall.

#include <chrono>

#include "engine/app/time.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/resources/world_time.hpp"

namespace vosk_client {

inline constexpr std::chrono::nanoseconds world_tick_length = std::chrono::seconds(10);

// Adds `elapsed` and ticks while more than a tick's length has gathered, leaving from just above 0 up
// to a whole tick.
void advance_world_time(WorldTime& time, std::chrono::nanoseconds elapsed) noexcept;

void world_time_system(engine::Read<engine::Time> frame_time, engine::Write<WorldTime> world_time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::world_time_system)
