/*
 * Drives an AnimationState through chosen times and compares its frame indices, loop count,
 * fraction, weight and completed flag with values worked out by hand. The motions carry a frame
 * count and a rate but no tracks, since these checks concern timing alone. Calls to advance go
 * forward in time: the first one without a pending delay fixes the start time, and later positions
 * are measured from it.
 */
#include "src/animation/animation_state.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

ZmoAsset frames(std::size_t num_frames, std::size_t fps = 10) {
    ZmoAsset asset;
    asset.num_frames = num_frames;
    asset.fps = fps;
    return asset;
}

struct Expected {
    std::size_t current;
    std::size_t next;
    std::size_t loops;
    bool completed;
};

// Starts at time 0 and advances to each time in turn.
AnimationState play(AnimationState state, const ZmoAsset& asset, std::initializer_list<double> times) {
    double previous = 0.0;
    // This call fixes the start time at 0. A row with an empty list of times therefore checks the
    // state right after the first advance.
    state.advance(asset, 0.0, 0.0f);
    for (const double t : times) {
        state.advance(asset, t, static_cast<float>(t - previous));
        previous = t;
    }
    return state;
}

TEST(AnimationState, advance_through_loops_and_limits) {
    struct Case {
        const char* name;
        AnimationState state;
        std::size_t num_frames;
        std::initializer_list<double> times;
        Expected expected;
        std::size_t fps = 10;
    };
    auto with_speed = [](AnimationState s, float speed) {
        s.animation_speed = speed;
        return s;
    };
    // At 10 frames per second, 1.25 s is position 12.5: past the 10 frames of loop 0, so frame 2
    // of loop 1 with frame 3 next. A loop that has another one after it leads back to frame 0,
    // while the last loop keeps next on frame 9.
    const Case cases[] = {
        {"once, last frame does not wrap", AnimationState::once({}), 10, {0.95}, {9, 9, 0, false}},
        {"once, ends at 1 s", AnimationState::once({}), 10, {0.95, 1.0}, {9, 9, 0, true}},
        {"forever wraps to frame 0", AnimationState::repeat({}, std::nullopt), 10, {0.95}, {9, 0, 0, false}},
        {"forever, second loop", AnimationState::repeat({}, std::nullopt), 10, {1.25}, {2, 3, 1, false}},
        {"two loops: first loop wraps", AnimationState::repeat({}, 2), 10, {0.95}, {9, 0, 0, false}},
        {"two loops: last frame of the last loop", AnimationState::repeat({}, 2), 10, {1.95}, {9, 9, 1, false}},
        {"two loops: one long step ends them", AnimationState::repeat({}, 2), 10, {7.0}, {9, 9, 1, true}},
        {"double speed", with_speed(AnimationState::once({}), 2.0f), 10, {0.25}, {5, 6, 0, false}},
        {"negative speed stays on frame 0", with_speed(AnimationState::once({}), -1.0f), 10, {0.5}, {0, 1, 0, false}},
        {"no frames completes at once", AnimationState::repeat({}, std::nullopt), 0, {}, {0, 0, 0, true}},
        {"loop limit 0 completes at once", AnimationState::repeat({}, 0), 10, {}, {9, 9, 0, true}},
        // A motion at 0 frames per second never moves on: a limited one would never end.
        {"0 fps, once, completes at once", AnimationState::once({}), 10, {}, {9, 9, 0, true}, 0},
        {"0 fps, two loops, complete at once", AnimationState::repeat({}, 2), 10, {5.0}, {9, 9, 0, true}, 0},
        {"0 fps, forever, holds frame 0", AnimationState::repeat({}, std::nullopt), 10, {5.0}, {0, 1, 0, false}, 0},
    };
    for (const Case& c : cases) {
        const AnimationState s = play(c.state, frames(c.num_frames, c.fps), c.times);
        EXPECT_EQ(s.current_frame_index, c.expected.current) << c.name;
        EXPECT_EQ(s.next_frame_index, c.expected.next) << c.name;
        EXPECT_EQ(s.current_loop_count, c.expected.loops) << c.name;
        EXPECT_EQ(s.completed, c.expected.completed) << c.name;
        // A completed state must rest on its current frame, with no part of the next one mixed in.
        if (s.completed) {
            EXPECT_EQ(s.current_frame_fract, 0.0f) << c.name;
        }
    }
}

TEST(AnimationState, fraction_start_time_and_blend_weight) {
    ZmoAsset asset = frames(10);
    asset.interpolation_interval = 0.5f;
    AnimationState s = AnimationState::once({});
    EXPECT_FALSE(s.advance(asset, 3.0, 0.0f));
    EXPECT_EQ(s.start_time, 3.0);
    // 0.25 s after the start at 3.0 is position 2.5, so frame 2 and fraction 0.5. The weight is
    // the same 0.25 s out of the 0.5 s interval.
    EXPECT_FALSE(s.advance(asset, 3.25, 0.25f));
    EXPECT_EQ(s.current_frame_index, 2u);
    EXPECT_NEAR(s.current_frame_fract, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s.interpolate_weight, 0.5f);
    // A completed state no longer changes.
    EXPECT_TRUE(s.advance(asset, 10.0, 1.0f));
    const AnimationState done = s;
    EXPECT_TRUE(s.advance(asset, 20.0, 1.0f));
    EXPECT_EQ(s.interpolate_weight, done.interpolate_weight);
}

TEST(AnimationState, start_delay_holds_playback_until_it_runs_out) {
    const ZmoAsset asset = frames(10);
    AnimationState s = AnimationState::once({});
    s.start_delay = 0.5f;
    // 0.2 s of the delay is left after this call, so there is no start time yet and the weight
    // stays 0.
    EXPECT_FALSE(s.advance(asset, 0.3, 0.3f));
    EXPECT_FALSE(s.start_time);
    EXPECT_EQ(s.interpolate_weight, 0.0f);
    EXPECT_FALSE(s.advance(asset, 0.6, 0.3f)); // runs out here; playback starts in the same call
    EXPECT_FALSE(s.start_delay);
    // The start is the time of the call, not the 0.5 s at which the delay ended. The call at 0.85
    // is thus 0.25 s in, position 2.5 and frame 2; counted from 0.5 it would be frame 3.
    EXPECT_EQ(s.start_time, 0.6);
    EXPECT_FALSE(s.advance(asset, 0.85, 0.25f));
    EXPECT_EQ(s.current_frame_index, 2u);
}

} // namespace
} // namespace vosk_client
