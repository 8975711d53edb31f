#include "src/systems/time_of_day/world_time_system.hpp"

#include <cmath>

namespace vosk_client {

void advance_world_time(WorldTime& time, std::chrono::nanoseconds elapsed) noexcept {
    time.since_last_tick += elapsed;
    if (time.since_last_tick > world_tick_length) {
        // More than one tick is due only after a stall (a debugger, a stopped process); taken one a
        // frame, they would run the day's light through in seconds.
        const auto due = (time.since_last_tick - std::chrono::nanoseconds(1)) / world_tick_length;
        time.ticks = vosk_data::WorldTicks(time.ticks.get() + static_cast<std::uint64_t>(due));
        time.since_last_tick -= due * world_tick_length;
    }
}

void world_time_system(engine::Read<engine::Time> frame_time, engine::Write<WorldTime> world_time) {
    const double seconds = frame_time->delta_f64();
    // A frame is never longer than a day; anything else is a broken clock, counted as no time.
    const auto elapsed = std::isfinite(seconds) && seconds > 0.0 && seconds < 86400.0
                             ? std::chrono::nanoseconds(std::llround(seconds * 1e9))
                             : std::chrono::nanoseconds{0};
    advance_world_time(*world_time, elapsed);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::world_time_system)
