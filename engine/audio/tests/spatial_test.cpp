/*
 * Measures where and how loud the spatial scene places a voice, by rendering a sine through a
 * loopback output and comparing the RMS of the left and right channels. Most tests go through
 * levels_at, which builds a fresh output for each measurement so no voice or listener state
 * carries over. Expectations are ratios between two measurements rather than absolute levels, so
 * they don't depend on the panning gains of the renderer.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/audio/audio_output.hpp"
#include "engine/audio/tests/audio_test_support.hpp"

namespace engine {
namespace {

using audio_test::rate;
using audio_test::rms;
using audio_test::sine;

struct Levels {
    float left;
    float right;
};

// Plays a mono sine at `position` around the listener and returns the channel levels.
Levels levels_at(Vec3 position, Quat listener = Quat(1, 0, 0, 0), float radius = 4.0f,
                 Channels channels = Channels::Mono) {
    auto out = AudioOutput::loopback(rate);
    EXPECT_TRUE(out);
    out->scene().set_listener_rotation(listener);
    const Voice voice{StreamVoice{channels, rate, rate}, Gain{}};
    VoiceHandle v = out->scene().play_spatial(voice, Motion{position, Vec3(0.0f), radius}, 500.0f, rate, 0.1f);
    v.set_motion(position, Vec3(0.0f), true);
    // The enumerator's value doubles as the channel count, so a stereo voice gets two interleaved
    // samples per frame.
    v.write(sine(0.4, 0.5f, static_cast<int>(channels)));
    v.resume();
    const std::vector<float> frames = out->step(rate * 4 / 10);
    // Of the 0.4 s rendered, only 0.05 s to 0.3 s is measured (frames 2400 to 14400), which keeps
    // the start-up and the end of the signal out of the level.
    return {rms(frames, 0, rate / 20, rate * 3 / 10), rms(frames, 1, rate / 20, rate * 3 / 10)};
}

TEST(SpatialScene, PansBySideRelativeToTheListenersRotation) {
    const Levels right = levels_at(Vec3(4, 0, 0));
    EXPECT_GT(right.right, 2.0f * right.left);
    const Levels left = levels_at(Vec3(-4, 0, 0));
    EXPECT_GT(left.left, 2.0f * left.right);
    const Levels ahead = levels_at(Vec3(0, 0, -4));
    EXPECT_NEAR(ahead.left, ahead.right, 0.05f * ahead.left);

    // Turned half way round, the listener hears +X on its left.
    const Quat turned = glm::angleAxis(std::numbers::pi_v<float>, Vec3(0, 1, 0));
    const Levels behind = levels_at(Vec3(4, 0, 0), turned);
    EXPECT_GT(behind.left, 2.0f * behind.right);
}

TEST(SpatialScene, LevelFallsWithDistanceBeyondTheRadius) {
    const Levels near = levels_at(Vec3(0, 0, -2)); // inside the radius: full level
    const Levels at_radius = levels_at(Vec3(0, 0, -4));
    const Levels twice = levels_at(Vec3(0, 0, -8)); // inverse distance: half
    EXPECT_NEAR(near.left, at_radius.left, 0.05f * at_radius.left);
    EXPECT_NEAR(twice.left / at_radius.left, 0.5f, 0.05f);
    // With the radius raised to 8, distance 8 sits on the clamp, so the level matches distance 4
    // with radius 4.
    const Levels wide = levels_at(Vec3(0, 0, -8), Quat(1, 0, 0, 0), 8.0f);
    EXPECT_NEAR(wide.left, at_radius.left, 0.05f * at_radius.left);
}

// Both input channels carry the same sine, so their average equals the mono signal; a plain sum
// would come out twice as loud and fail the level check.
TEST(SpatialScene, StereoInputIsPlacedAsItsMonoMix) {
    const Levels stereo = levels_at(Vec3(4, 0, 0), Quat(1, 0, 0, 0), 4.0f, Channels::Stereo);
    const Levels mono = levels_at(Vec3(4, 0, 0));
    EXPECT_NEAR(stereo.right, mono.right, 0.05f * mono.right);
    EXPECT_GT(stereo.right, 2.0f * stereo.left);
}

TEST(SpatialScene, NonFiniteMotionIsIgnored) {
    auto out = AudioOutput::loopback(rate);
    ASSERT_TRUE(out);
    const float inf = std::numeric_limits<float>::infinity();
    const Voice voice{StreamVoice{Channels::Mono, rate, rate}, Gain{}};
    VoiceHandle v = out->scene().play_spatial(voice, Motion{Vec3(inf, 0, 0), Vec3(0.0f), 4.0f}, 500.0f, rate, 0.1f);
    v.set_motion(Vec3(4, 0, 0), Vec3(0.0f), true);
    v.set_motion(Vec3(std::nanf(""), 0, 0), Vec3(0.0f), false);
    // The position here is finite but the velocity is not, so the whole update must be dropped:
    // taking the position alone would centre the voice and fail the last check.
    v.set_motion(Vec3(0, 0, 0), Vec3(inf, 0, 0), false);
    out->scene().set_listener_rotation(quat_from_xyzw(inf, 0, 0, 1));
    v.write(sine(0.3, 0.5f, 1));
    v.resume();
    const std::vector<float> frames = out->step(rate * 3 / 10);
    const float left = rms(frames, 0, rate / 20, rate / 4);
    const float right = rms(frames, 1, rate / 20, rate / 4);
    EXPECT_TRUE(std::isfinite(left) && std::isfinite(right));
    EXPECT_GT(right, 2.0f * left); // still at the last finite position, +X
}

} // namespace
} // namespace engine
