/*
 * Checks how an output opens and drains on its own thread. A device name that matches nothing
 * forces the muted path on any machine, so those tests need no sound hardware. Voices are then
 * watched only through voice_count, since nothing rendered can be read back here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_output.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {
namespace {

TEST(AudioOutput, WithoutADeviceItRunsMutedAt44100AndSaysSoOnce) {
    vosk_core::LogCapture logs;
    AudioOutput out = AudioOutput::open("no such output device");
    EXPECT_TRUE(out.muted());
    EXPECT_EQ(out.sample_rate(), 44100u);
    EXPECT_EQ(logs.count("No audio output device available (continuing muted)", spdlog::level::warn), 1u);
}

TEST(AudioOutput, MutedOutputStillDrainsReleasedVoices) {
    AudioOutput out = AudioOutput::open("no such output device");
    {
        // The handle lives only in this block. Leaving it releases the voice with 441 frames, 10
        // ms at 44100 Hz, still queued.
        VoiceHandle v = out.mixer().play_stereo(Voice{StreamVoice{Channels::Mono, 44100, 44100}, Gain{}});
        EXPECT_EQ(v.write(std::vector<float>(441, 0.25f)), 441u);
        v.resume();
    }
    // Not a timing check: the voice only has to end at all; the deadline only guards against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.voice_count() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(out.voice_count(), 0u);
}

// Needs a machine with a working default device; without one, open falls back to muted and this
// fails.
TEST(AudioOutput, DefaultDeviceOpensWithItsOwnRate) {
    vosk_core::LogCapture logs;
    AudioOutput out = AudioOutput::open();
    EXPECT_FALSE(out.muted());
    EXPECT_GT(out.sample_rate(), 0u);
    EXPECT_FALSE(logs.contains("continuing muted"));
}

TEST(AudioOutput, LoopbackNeedsARate) {
    EXPECT_FALSE(AudioOutput::loopback(0));
}

} // namespace
} // namespace engine
