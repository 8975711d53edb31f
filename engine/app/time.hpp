#pragma once

// Frame time. `Time` is updated once per frame in First (set `TimeSet::Update`) from the monotonic
// clock, or from `ManualTime` when that resource exists (tests step time by hand). The first
// frame's delta is 0. No timers: callers keep their own accumulators.

#include <chrono>

#include "engine/app/plugin.hpp"
#include "engine/ecs/system_param.hpp"

namespace engine {

using Clock = std::chrono::steady_clock;

class Time {
public:
    // Seconds since the previous frame.
    [[nodiscard]] float delta() const noexcept { return static_cast<float>(delta_); }
    [[nodiscard]] double delta_f64() const noexcept { return delta_; }
    // Seconds since the first frame.
    [[nodiscard]] double elapsed() const noexcept { return elapsed_; }
    // `elapsed` modulo 3600 s, for shader clocks that need f32 precision.
    [[nodiscard]] float elapsed_wrapped() const noexcept;
    // The instant this frame started; for expiries.
    [[nodiscard]] Clock::time_point frame_instant() const noexcept { return frame_instant_; }
    [[nodiscard]] Clock::time_point startup() const noexcept { return startup_; }

    // Starts a frame at `now`; the first call sets `startup` and a delta of 0. A clock that went
    // backwards gives a delta of 0.
    void update(Clock::time_point now) noexcept;

    static constexpr double wrap_period = 3600.0;

private:
    bool started_ = false;
    double delta_ = 0.0;
    double elapsed_ = 0.0;
    Clock::time_point frame_instant_{};
    Clock::time_point startup_{};
};

// A clock moved by hand.
struct ManualTime {
    Clock::time_point now{};
    void advance(double seconds) noexcept {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
};

// GCC 12 reports this scoped enumerator as shadowing the `Update` schedule, though it is only ever
// reached as `TimeSet::Update`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class TimeSet { Update };
#pragma GCC diagnostic pop

void time_system(Write<Time> time, MaybeRead<ManualTime> manual);

// Inserts `Time` and adds `time_system` to First.
struct TimePlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
