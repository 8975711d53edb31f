#include "src/animation/animation_state.hpp"

#include <cmath>
#include <limits>

namespace vosk_client {

namespace {

// Truncation to an unsigned count: negative (and NaN) gives 0, beyond range the largest value.
std::size_t to_frame(double position) {
    if (!(position > 0.0)) {
        return 0;
    }
    if (position >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(position);
}

} // namespace

bool AnimationState::advance(const ZmoAsset& asset, double now, float delta) {
    if (completed) {
        return true;
    }
    if (start_delay) {
        *start_delay -= delta;
        if (*start_delay > 0.0f) {
            return false;
        }
        start_delay.reset();
    }
    if (!start_time) {
        start_time = now;
    }
    if (interpolate_weight < 1.0f) {
        interpolate_weight += delta / asset.interpolation_interval;
    }
    const std::size_t num_frames = asset.num_frames;
    const std::size_t limit = max_loop_count.value_or(std::numeric_limits<std::size_t>::max());
    // At 0 frames per second playback never leaves frame 0, so a limited number of loops would
    // never end (and whatever waits for the end would wait for good): such a motion ends at once,
    // as one without frames does. Looping forever, it holds frame 0.
    const bool never_ends = asset.fps == 0 && max_loop_count.has_value();
    if (num_frames == 0 || limit == 0 || never_ends) {
        completed = true;
        current_frame_index = num_frames == 0 ? 0 : num_frames - 1;
        next_frame_index = current_frame_index;
        current_frame_fract = 0.0f;
        current_loop_count = 0;
        return true;
    }
    const double position =
        static_cast<double>(animation_speed) * (static_cast<double>(asset.fps) * (now - *start_time));
    const std::size_t frame_count = to_frame(position);
    const std::size_t loops = frame_count / num_frames;
    const std::size_t frame = frame_count % num_frames;
    current_loop_count = loops;
    if (loops < limit) {
        current_frame_fract = static_cast<float>(position - std::trunc(position));
        current_frame_index = frame;
        if (frame + 1 < num_frames) {
            next_frame_index = frame + 1;
        } else {
            next_frame_index = loops + 1 < limit ? 0 : frame;
        }
        return false;
    }
    completed = true;
    current_frame_index = num_frames - 1;
    next_frame_index = num_frames - 1;
    current_frame_fract = 0.0f;
    current_loop_count = limit - 1;
    return true;
}

} // namespace vosk_client
