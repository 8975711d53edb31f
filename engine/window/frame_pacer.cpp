/*
 * Spaces frame starts at least one interval apart by remembering the last start and sleeping until
 * the next.
 */
#include "engine/window/frame_pacer.hpp"

#include <algorithm>
#include <thread>

namespace engine {

FramePacer::Clock::time_point FramePacer::next_frame_start(Clock::time_point now, Clock::duration interval) {
    // With a 16 ms interval and a last start at 100 ms, now = 110 gives 116, while now = 130 gives
    // 130.
    const Clock::time_point start = last_start_ ? std::max(*last_start_ + interval, now) : now;
    last_start_ = start;
    return start;
}

void FramePacer::wait(Clock::duration interval) {
    std::this_thread::sleep_until(next_frame_start(Clock::now(), interval));
}

FramePacer::Clock::duration refresh_interval(int refresh_hz) {
    constexpr int unknown_rate = 60;
    // Zero or negative rates become 60, about 16.7 ms, which also avoids dividing by zero.
    const int hz = refresh_hz > 0 ? refresh_hz : unknown_rate;
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

} // namespace engine
