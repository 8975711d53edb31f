/*
 * Advances the frame clock once per frame, from the manual clock if that resource exists and from
 * the steady clock otherwise.
 */
#include "engine/app/time.hpp"

#include <cmath>

#include "engine/app/app.hpp"

namespace engine {

float Time::elapsed_wrapped() const noexcept {
    return static_cast<float>(std::fmod(elapsed_, wrap_period));
}

void Time::update(Clock::time_point now) noexcept {
    if (!started_) {
        started_ = true;
        startup_ = frame_instant_ = now;
        delta_ = 0.0;
        return;
    }
    // If the clock steps back, frame_instant_ keeps its latest value. With instants 10, 8 and 11
    // the deltas after the first are 0 and 1, so time is not counted twice.
    delta_ = now > frame_instant_ ? std::chrono::duration<double>(now - frame_instant_).count() : 0.0;
    if (now > frame_instant_) {
        frame_instant_ = now;
    }
    // Taken from the two instants rather than by summing deltas, so rounding errors do not build
    // up.
    elapsed_ = std::chrono::duration<double>(frame_instant_ - startup_).count();
}

void time_system(Write<Time> time, MaybeRead<ManualTime> manual) {
    time->update(manual ? manual->now : Clock::now());
}

void TimePlugin::build(App& app) {
    app.init_resource<Time>();
    app.add_systems(First, system<&time_system>().in_set(TimeSet::Update));
}

} // namespace engine
