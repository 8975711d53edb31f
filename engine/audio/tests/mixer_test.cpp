#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_output.hpp"
#include "engine/audio/tests/audio_test_support.hpp"

namespace engine {
namespace {

using audio_test::rate;
using audio_test::rms;
using audio_test::sine;

AudioOutput make_output() {
    auto out = AudioOutput::loopback(rate);
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return std::move(*out);
}

Voice stereo_voice(float gain = 1.0f) {
    return Voice{StreamVoice{Channels::Stereo, rate, rate}, Gain{gain}};
}

TEST(Mixer, RendersSilenceWithoutVoices) {
    AudioOutput out = make_output();
    const std::vector<float> frames = out.step(rate / 10);
    ASSERT_EQ(frames.size(), rate / 10 * 2);
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float s) { return s == 0.0f; }));
}

TEST(Mixer, StereoVoiceKeepsItsChannelsAndLevel) {
    AudioOutput out = make_output();
    VoiceHandle v = out.mixer().play_stereo(stereo_voice());
    ASSERT_EQ(v.write(sine(0.5, 0.5f, 2, true)), rate);
    v.resume();
    const std::vector<float> frames = out.step(rate / 2);
    const std::size_t from = rate / 20; // past the start-up
    EXPECT_NEAR(rms(frames, 0, from, rate * 4 / 10), 0.5f / std::sqrt(2.0f), 0.02f);
    EXPECT_LT(rms(frames, 1, from), 0.01f);
}

TEST(Mixer, MonoVoiceIsHeardEquallyOnBothChannels) {
    AudioOutput out = make_output();
    VoiceHandle v = out.mixer().play_stereo(Voice{StreamVoice{Channels::Mono, rate, rate}, Gain{}});
    v.write(sine(0.5, 0.5f, 1));
    v.resume();
    const std::vector<float> frames = out.step(rate / 2);
    const float left = rms(frames, 0, rate / 20, rate * 4 / 10);
    EXPECT_GT(left, 0.1f);
    EXPECT_NEAR(left, rms(frames, 1, rate / 20, rate * 4 / 10), 0.01f * left);
}

TEST(Mixer, VoiceAndMasterGainsScaleTheLevel) {
    struct Case {
        float initial;
        float db; // applied with set_gain_db when not NaN
        float master;
        float expected_ratio;
    };
    const float none = std::nanf("");
    const Case cases[] = {
        {0.5f, none, 1.0f, 0.5f},   {1.0f, -6.0f, 1.0f, 0.501f}, {1.0f, 0.0f, 1.0f, 1.0f},
        {1.0f, none, 0.25f, 0.25f}, {0.5f, none, 0.5f, 0.25f},
    };
    AudioOutput reference_out = make_output();
    VoiceHandle reference = reference_out.mixer().play_stereo(stereo_voice());
    reference.write(sine(0.3, 0.5f, 2));
    reference.resume();
    const float unit = rms(reference_out.step(rate * 3 / 10), 0, rate / 20, rate / 4);
    ASSERT_GT(unit, 0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_ratio);
        AudioOutput out = make_output();
        VoiceHandle v = out.mixer().play_stereo(stereo_voice(c.initial));
        if (!std::isnan(c.db)) {
            v.set_gain_db(c.db);
        }
        out.mixer().set_master_gain(c.master);
        v.write(sine(0.3, 0.5f, 2));
        v.resume();
        const float level = rms(out.step(rate * 3 / 10), 0, rate / 20, rate / 4);
        EXPECT_NEAR(level / unit, c.expected_ratio, 0.02f);
    }
}

TEST(Mixer, WriteAcceptsWholeFramesUpToTheCapacity) {
    AudioOutput out = make_output();
    VoiceHandle v = out.mixer().play_stereo(Voice{StreamVoice{Channels::Stereo, rate, 100}, Gain{}});
    const std::vector<float> samples(301, 0.1f);
    EXPECT_EQ(v.write(samples), 200u);
    EXPECT_EQ(v.write(samples), 0u);
    VoiceHandle odd = out.mixer().play_stereo(Voice{StreamVoice{Channels::Stereo, rate, 100}, Gain{}});
    EXPECT_EQ(odd.write(std::vector<float>(7, 0.1f)), 6u);
    EXPECT_EQ(VoiceHandle().write(samples), 0u);
}

TEST(Mixer, AClipRefilledEveryFramePlaysWithoutGapsUntilReleased) {
    // The way a feeder streams a long source or repeats a short one: a little at a time.
    AudioOutput out = make_output();
    VoiceHandle v = out.mixer().play_stereo(Voice{StreamVoice{Channels::Stereo, rate, rate / 2}, Gain{}});
    const std::vector<float> clip = sine(0.05, 0.5f, 2); // shorter than a frame's worth of refills
    std::vector<float> pending;
    std::vector<float> heard;
    v.resume();
    for (int frame = 0; frame < 60; ++frame) {
        while (pending.size() < rate) { // keep about half a second ahead, as the feeder does
            pending.insert(pending.end(), clip.begin(), clip.end());
        }
        const std::size_t taken = v.write(pending);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(taken));
        const std::vector<float> frames = out.step(rate / 60);
        heard.insert(heard.end(), frames.begin(), frames.end());
    }
    // Every 10 ms window after the start carries the signal.
    for (std::size_t w = rate / 50; w + rate / 100 <= heard.size() / 2; w += rate / 100) {
        ASSERT_GT(rms(heard, 0, w, w + rate / 100), 0.3f) << "gap at frame " << w;
    }
    v.release();
    out.step(rate); // plays out the queue
    EXPECT_EQ(out.voice_count(), 0u);
    const std::vector<float> after = out.step(rate / 10);
    EXPECT_EQ(rms(after, 0), 0.0f);
}

TEST(Mixer, AReleasedVoiceEndsWhenItsQueueHasPlayedOut) {
    // Rendered frames stand in for time: with no device the muted output renders the same way.
    AudioOutput out = make_output();
    {
        VoiceHandle v = out.mixer().play_stereo(stereo_voice());
        ASSERT_EQ(v.write(sine(1.0, 0.5f, 2)), 2u * rate);
        v.resume();
    } // released with one second queued
    out.step(rate / 2);
    EXPECT_EQ(out.voice_count(), 1u);
    out.step(rate * 4 / 10);
    EXPECT_EQ(out.voice_count(), 1u);
    out.step(rate * 2 / 10);
    EXPECT_EQ(out.voice_count(), 0u);
}

TEST(Mixer, VoicesBeyondTheMixersSourcesStillEndAndTakeTheirSamples) {
    // More voices at once than the mixer has sources for (a zone full of repeating sounds): the
    // voices past them are not heard, but each takes what is written to it and ends when released,
    // so that its sound's entity goes.
    AudioOutput out = make_output();
    std::vector<VoiceHandle> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back(out.mixer().play_stereo(stereo_voice()));
        held.back().resume();
    }
    {
        VoiceHandle extra = out.mixer().play_stereo(stereo_voice());
        extra.resume();
        std::size_t taken = 0;
        for (int frame = 0; frame < 60; ++frame) { // one second of frames, written as a sound system writes
            taken += extra.write(sine(1.0 / 60.0, 0.5f, 2));
            out.step(rate / 60);
        }
        EXPECT_GT(taken, 2u * rate * 9 / 10) << "the voice takes its samples as it would if heard";
    }
    out.step(rate / 2);
    EXPECT_EQ(out.voice_count(), 300u) << "the released voice has ended";
}

} // namespace
} // namespace engine
