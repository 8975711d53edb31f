/*
 * Starts the sound plugin in three ways: with no output given, with sound switched off, and with
 * an output already inserted. Each test looks at the output in use or at the sample rate in
 * SoundMixerContext. The first two also play a short one-shot sound and wait for its entity to be
 * despawned. The first needs a machine whose default output device can be opened.
 */
#include "src/audio/sound_mixer_plugin.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "src/audio/global_sound.hpp"
#include "src/audio/sound_mixer_context.hpp"
#include "src/tests/audio/sound_test_app.hpp"
#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"

namespace vosk_client {
namespace {

using sound_test::SoundTestApp;

TEST(SoundMixerPlugin, opens_the_default_output_and_plays_through_it) {
    // With no output passed in, SoundTestApp inserts none and the plugin has to open its own.
    SoundTestApp app(std::nullopt);
    const auto* output = app.world().resource<engine::AudioOutput>();
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->muted());
    EXPECT_EQ(app.world().resource<SoundMixerContext>()->sample_rate, output->sample_rate());
    EXPECT_FALSE(app.logs().contains("continuing muted"));

    const auto tone = vosk_testing_files::sine_tone(1, 22050, 0.2, 440.0, 0.5f);
    const engine::Entity e = app.world().spawn(GlobalSound::make(
        app.load("A.WAV", vosk_testing_files::write_wav(vosk_testing_files::wav_from_samples(tone, 1, 22050, 1, 16))),
        false));
    // `step` and not `frame`, which would render from a loopback output. Ten frames are enough
    // because the 0.2 s tone fits into the queue at once.
    for (int frame = 0; frame < 10 && app.world().contains(e); ++frame) {
        ASSERT_TRUE(app.step(sound_test::frame_seconds));
    }
    EXPECT_FALSE(app.world().contains(e));
}

// Sound switched off at start: no device is looked for, and sounds still play out silently.
TEST(SoundMixerPlugin, without_a_device_it_runs_muted_and_says_nothing) {
    // Built by hand because SoundTestApp adds the plugin with its default setting.
    engine::TestApp app;
    app.add_plugin(engine::AssetPlugin{});
    app.add_plugin(SoundMixerPlugin(false));
    const auto* output = app.world().resource<engine::AudioOutput>();
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->muted());
    // The streamed text is evaluated only when the check fails, so `front` is not called on an
    // empty log.
    EXPECT_TRUE(app.logs().lines().empty()) << app.logs().lines().front().text;

    const auto tone = vosk_testing_files::sine_tone(1, 22050, 0.05, 440.0, 0.5f);
    app.asset_files().insert(
        "A.WAV", vosk_testing_files::write_wav(vosk_testing_files::wav_from_samples(tone, 1, 22050, 1, 16)));
    const engine::Entity e = app.world().spawn(
        GlobalSound::make(app.world().resource<engine::AssetServer>()->load<AudioSource>("A.WAV"), false));
    // Not a timing check: the sound only has to end at all; the bound only guards against a hang.
    for (int frame = 0; frame < 2000 && app.world().contains(e); ++frame) {
        ASSERT_TRUE(app.step(sound_test::frame_seconds));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(app.world().contains(e));
}

TEST(SoundMixerPlugin, an_output_inserted_before_it_is_used_instead) {
    // SoundTestApp inserts its 48 kHz loopback output before adding the plugin; the mixer must
    // take its rate from that one.
    SoundTestApp app;
    EXPECT_EQ(app.world().resource<SoundMixerContext>()->sample_rate, sound_test::rate);
}

} // namespace
} // namespace vosk_client
