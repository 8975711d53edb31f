/*
 * Plays global sounds through whole app frames and measures what reaches the output. A test spawns
 * an entity with a GlobalSound and perhaps a SoundGain, steps the app, and takes the level and
 * pitch of the rendered 48 kHz stereo mix. Expected levels come from the test tone: a sine of
 * amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. Entity lifetime is checked apart from
 * audibility, because a one-shot entity goes once its samples are queued, before they have all
 * been heard.
 */
#include "src/audio/global_sound_system.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "src/audio/sound_mixer_context.hpp"
#include "src/tests/audio/sound_test_app.hpp"
#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"

namespace vosk_client {
namespace {

using sound_test::pitch;
using sound_test::rate;
using sound_test::rms;
using sound_test::SoundTestApp;
using vosk_testing_files::sine_tone;
using vosk_testing_files::wav_from_samples;
using vosk_testing_files::write_ogg_vorbis;
using vosk_testing_files::write_wav;

vosk_testing_files::Bytes wav_tone(double seconds, std::uint16_t channels = 1, std::uint32_t source_rate = 22050,
                                   double frequency = 440.0, const std::vector<float>& gains = {}) {
    return write_wav(wav_from_samples(sine_tone(channels, source_rate, seconds, frequency, 0.5f, gains), channels,
                                      source_rate, 1, 16));
}

// Without a gain the entity gets no SoundGain component at all, which is a different case from a
// gain of 1.0. A given gain is inserted before the first frame, so the sound already starts with
// it.
engine::Entity spawn_global(SoundTestApp& app, engine::Handle<AudioSource> handle, bool repeating,
                            std::optional<SoundGain> gain = std::nullopt) {
    const engine::Entity e = app.world().spawn(GlobalSound::make(std::move(handle), repeating));
    if (gain) {
        app.world().insert(e, *gain);
    }
    return e;
}

TEST(GlobalSoundSystem, plays_a_source_at_its_pitch_and_gain_on_the_channels_it_has) {
    struct Case {
        const char* path;
        std::uint16_t channels;
        std::vector<float> channel_gains;
        std::optional<SoundGain> gain;
        float left; // expected RMS
        float right;
    };
    // About 0.354. From it, -6 dB gives 10^(-6/20) = 0.501 of full, and the three-channel case
    // gives (1 + 0 + 0.5) / 3 = 0.5 of full on both sides.
    const float full = 0.5f / std::sqrt(2.0f);
    const Case cases[] = {
        {"MONO.WAV", 1, {}, std::nullopt, full, full},
        {"QUIET.WAV", 1, {}, SoundGain::ratio(0.5f), full / 2, full / 2},
        {"MINUS6.WAV", 1, {}, SoundGain::decibel(-6.0f), full * 0.501f, full * 0.501f},
        {"LEFT.OGG", 2, {1.0f, 0.0f}, std::nullopt, full, 0.0f},
        {"THREE.WAV", 3, {1.0f, 0.0f, 0.5f}, std::nullopt, full * 0.5f, full * 0.5f}, // downmixed, mean 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SoundTestApp app;
        const std::vector<float> tone = sine_tone(c.channels, 22050, 1.0, 440.0, 0.5f, c.channel_gains);
        const std::string path = c.path;
        auto bytes = path.ends_with(".OGG") ? write_ogg_vorbis({tone, c.channels, 22050})
                                            : write_wav(wav_from_samples(tone, c.channels, 22050, 1, 16));
        spawn_global(app, app.load(path, std::move(bytes)), false, c.gain);
        const std::vector<float> mix = app.frames(30); // half a second
        // Measures from 0.1 s to 0.4 s, that is frames 4800 to 19200 of the 24000 rendered. This
        // leaves out the silence while the file loads and the voice starts.
        const std::size_t from = rate / 10;
        const std::size_t to = rate * 2 / 5;
        EXPECT_NEAR(rms(mix, 0, from, to), c.left, 0.02f);
        EXPECT_NEAR(rms(mix, 1, from, to), c.right, 0.02f);
        // Taken from the left channel only: in the LEFT.OGG case the right one is silent and has
        // no zero crossings to measure.
        EXPECT_NEAR(pitch(mix, 0, from, to), 440.0, 2.0);
    }
}

TEST(GlobalSoundSystem, a_one_shot_sound_despawns_when_its_last_samples_are_queued_and_plays_out) {
    SoundTestApp app;
    const engine::Entity e = spawn_global(app, app.load("SHORT.WAV", wav_tone(0.3)), false);
    // Loading, starting (all 0.3 s fit into the half-second queue at once), then the despawn.
    for (int frame = 0; frame < 5 && app.world().contains(e); ++frame) {
        app.frame();
    }
    EXPECT_FALSE(app.world().contains(e));
    // At most 5 frames, about 0.08 s, have gone by, so these 0.1 s still lie inside the 0.3 s
    // tone.
    const std::vector<float> rest = app.frames(6);
    EXPECT_GT(rms(rest, 0), 0.3f); // still heard after the despawn
    // Long enough for the remaining samples to play out, after which the output must have dropped
    // the voice by itself.
    app.frames(20);
    EXPECT_EQ(app.output().voice_count(), 0u);
    EXPECT_EQ(rms(app.frame(), 0), 0.0f);

    // Longer than its queue: alive until the rest is queued.
    const engine::Entity longer = spawn_global(app, app.load("LONG.WAV", wav_tone(1.0)), false);
    // After 0.05 s the half-second queue cannot have taken the whole second of sound, so the
    // entity has to be alive.
    app.frames(3);
    EXPECT_TRUE(app.world().contains(longer));
    // 43 frames have played about 0.72 s; with half a second queued ahead, that covers the full
    // 1.0 s, so nothing is left to queue and the entity goes while its end is still to be heard.
    app.frames(40);
    EXPECT_FALSE(app.world().contains(longer));
}

// The lowest common rate and the highest the loaders accept both reach the output at their pitch.
TEST(GlobalSoundSystem, a_source_at_either_end_of_the_accepted_rates_plays_at_its_pitch) {
    // At the 48 kHz output, 8000 Hz means six output frames per source frame and 768000 Hz means
    // sixteen source frames per output frame. A wrong ratio would show up as a shifted pitch.
    for (const std::uint32_t source_rate : {8000u, 768000u}) {
        SCOPED_TRACE(source_rate);
        SoundTestApp app;
        spawn_global(app, app.load("RATE.WAV", wav_tone(1.0, 1, source_rate)), false);
        const std::vector<float> mix = app.frames(30);
        const std::size_t from = rate / 10;
        const std::size_t to = rate * 2 / 5;
        EXPECT_NEAR(pitch(mix, 0, from, to), 440.0, 2.0);
        EXPECT_GT(rms(mix, 0, from, to), 0.3f);
    }
}

TEST(GlobalSoundSystem, a_repeating_sound_loops_until_its_entity_is_despawned) {
    SoundTestApp app;
    const engine::Entity e = spawn_global(
        app, app.load("LOOP.OGG", write_ogg_vorbis({sine_tone(1, 22050, 0.1, 440.0, 0.5f), 1, 22050})), true);
    // One second of output from a 0.1 s file, so the loop point is crossed about nine times.
    const std::vector<float> mix = app.frames(60);
    EXPECT_TRUE(app.world().contains(e));
    // Steps through the mix in windows of 0.05 s; `mix` holds two samples per frame, hence the
    // halved size. The limit of 0.3 against 0.354 means that a silence of more than about 14 ms
    // within one window fails the test.
    for (std::size_t w = rate / 10; w + rate / 20 <= mix.size() / 2; w += rate / 20) {
        ASSERT_GT(rms(mix, 0, w, w + rate / 20), 0.3f) << "gap at " << w;
    }
    app.world().despawn(e);
    // 40 frames are 0.67 s, longer than the half second that may still be queued when the entity
    // is despawned.
    app.frames(40);
    EXPECT_EQ(app.output().voice_count(), 0u);
}

TEST(GlobalSoundSystem, gain_changes_reach_a_playing_voice_and_a_loading_sound_starts_at_the_latest_gain) {
    SoundTestApp app;
    const engine::Entity playing = spawn_global(app, app.load("A.WAV", wav_tone(2.0)), true, SoundGain::ratio(1.0f));
    app.frames(10);
    *app.world().get_mut<SoundGain>(playing) = SoundGain::decibel(-20.0f);
    // Gives the new gain time to be applied, so that the frames measured next hold only the quiet
    // level: -20 dB is a factor of 0.1, about 0.035 RMS.
    app.frames(2);
    const std::vector<float> quiet = app.frames(10);
    EXPECT_NEAR(rms(quiet, 0), 0.1f * 0.5f / std::sqrt(2.0f), 0.01f);

    SoundTestApp later;
    // An empty handle keeps the sound waiting, so its gain can change before there is a voice.
    const engine::Entity e = spawn_global(later, engine::Handle<AudioSource>(), true, SoundGain::ratio(1.0f));
    later.frames(2); // waiting on a source that is not there yet
    *later.world().get_mut<SoundGain>(e) = SoundGain::ratio(0.25f);
    later.frames(2);
    // Only now can the sound start. It must use 0.25, about 0.088 RMS; the gain it was spawned
    // with would give 0.354.
    later.world().get_mut<GlobalSound>(e)->asset_handle = later.load("B.WAV", wav_tone(2.0));
    const std::vector<float> mix = later.frames(20);
    EXPECT_NEAR(rms(mix, 0, rate / 10), 0.25f * 0.5f / std::sqrt(2.0f), 0.01f);
}

TEST(GlobalSoundSystem, gains_that_are_not_finite_never_reach_the_output) {
    const float full = 0.5f / std::sqrt(2.0f);
    SoundTestApp app;
    const engine::Entity nan_start =
        spawn_global(app, app.load("A.WAV", wav_tone(2.0)), true, SoundGain::ratio(std::nanf("")));
    EXPECT_NEAR(rms(app.frames(20), 0, rate / 10), full, 0.02f); // played at 1.0
    *app.world().get_mut<SoundGain>(nan_start) = SoundGain::ratio(0.5f);
    app.frames(2);
    *app.world().get_mut<SoundGain>(nan_start) = SoundGain::decibel(std::numeric_limits<float>::infinity());
    app.frames(2);
    const std::vector<float> mix = app.frames(10);
    EXPECT_NEAR(rms(mix, 0), full / 2, 0.02f); // the last finite gain stays
    EXPECT_TRUE(std::ranges::all_of(mix, [](float s) { return std::isfinite(s); }));
}

TEST(GlobalSoundSystem, bad_files_fail_their_load_with_a_message_and_only_their_sound_stops) {
    SoundTestApp app;
    auto bad_wav = wav_tone(0.5);
    // Byte 8 is the first letter of the form type, after the "RIFF" tag and the four-byte size.
    bad_wav[8] = 'X'; // not WAVE
    const vosk_testing_files::Bytes bad_ogg(300, 0x4F);
    const engine::Entity good = spawn_global(app, app.load("GOOD.WAV", wav_tone(2.0)), true);
    const engine::Entity one_shot_wav = spawn_global(app, app.load("BAD.WAV", bad_wav), false);
    const engine::Entity one_shot_ogg = spawn_global(app, app.load("BAD.OGG", bad_ogg), false);
    const engine::Entity looping_ogg = spawn_global(app, app.load("BAD2.OGG", bad_ogg), true);
    const std::vector<float> mix = app.frames(20);

    // A failed one-shot takes its entity with it. A failed looping sound keeps the entity but
    // loses its source handle, which leaves it in the same waiting state as a sound spawned with
    // an empty handle.
    EXPECT_FALSE(app.world().contains(one_shot_wav));
    EXPECT_FALSE(app.world().contains(one_shot_ogg));
    ASSERT_TRUE(app.world().contains(looping_ogg));
    EXPECT_TRUE(app.world().get<GlobalSound>(looping_ogg)->asset_handle.is_empty());
    EXPECT_FALSE(app.world().get<GlobalSound>(looping_ogg)->control_handle);
    EXPECT_TRUE(app.world().contains(good));
    EXPECT_GT(rms(mix, 0, rate / 10), 0.3f);
    EXPECT_TRUE(app.logs().contains("Failed to load asset BAD.WAV: Not a RIFF WAVE file"));
    EXPECT_TRUE(app.logs().contains("Failed to load asset BAD.OGG: Failed to open Ogg Vorbis stream: not Vorbis data"));
}

TEST(GlobalSoundSystem, with_no_output_device_sounds_still_end_and_despawn) {
    // Opening a device name that does not exist gives a muted output instead of the loopback one.
    // Nothing is rendered on request here, so the loop below calls `step` and not `frame`.
    SoundTestApp app(engine::AudioOutput::open("no such output device"));
    EXPECT_EQ(app.world().resource<SoundMixerContext>()->sample_rate, 44100u);
    // Twice the queue: the second half is queued only once the muted output has drained the first.
    const engine::Entity e = spawn_global(app, app.load("LONG.WAV", wav_tone(1.0)), false);
    // Only a guard against a hang; the loop normally ends when the entity is despawned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app.world().contains(e) && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(app.step(sound_test::frame_seconds));
        // Real time has to pass for the muted output to use up its queue, however much time the
        // app is told has gone by.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(app.world().contains(e));
}

} // namespace
} // namespace vosk_client
