#pragma once

// Keeps the frame loop at the display's rate where the buffer swap does not wait for the display
// (the platform refused vsync): without it the loop would draw as fast as the machine allows and
// keep the processor busy in an idle scene. Not thread-safe; the runner's thread only.

#include <chrono>
#include <optional>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // When the next frame may start, for a frame that ended at `now`: one interval after the start
    // of the frame before, or at once when the loop is already late. A late loop starts afresh from
    // `now` rather than rushing frames to catch up.
    [[nodiscard]] Clock::time_point next_frame_start(Clock::time_point now, Clock::duration interval);

    // Sleeps until the next frame may start.
    void wait(Clock::duration interval);

private:
    std::optional<Clock::time_point> last_start_;
};

// The time between two refreshes of a display of `refresh_hz` (60 a second when it does not tell).
[[nodiscard]] FramePacer::Clock::duration refresh_interval(int refresh_hz);

} // namespace engine
