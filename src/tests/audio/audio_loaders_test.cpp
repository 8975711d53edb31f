#include <algorithm>
#include <span>

#include <gtest/gtest.h>

#include "src/audio/ogg_audio_source.hpp"
#include "src/audio/streaming_sound.hpp"
#include "src/audio/wav_loader.hpp"
#include "src/resources/sound_cache.hpp"
#include "src/tests/audio/sound_test_app.hpp"
#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using sound_test::SoundTestApp;
using vosk_testing_files::sine_tone;

const AudioSource* loaded(SoundTestApp& app, const engine::Handle<AudioSource>& handle) {
    EXPECT_TRUE(app.step(sound_test::frame_seconds));
    EXPECT_EQ(app.world().resource<engine::AssetServer>()->load_state(handle), engine::LoadState::Loaded);
    return app.world().resource<engine::Assets<AudioSource>>()->get(handle);
}

TEST(AudioLoaders, a_wav_file_is_decoded_at_load_and_an_ogg_file_kept_as_bytes) {
    SoundTestApp app;
    const auto wav_bytes = vosk_testing_files::write_wav({1, 2, 11025, 16, {32767, 0, -32767, 0}, {}});
    const auto ogg_bytes = vosk_testing_files::write_ogg_vorbis({sine_tone(2, 8000, 0.1, 440.0, 0.5f), 2, 8000});
    const auto wav = app.load("SOUND/A.wav", wav_bytes);
    const auto ogg = app.load("SOUND/B.Ogg", ogg_bytes);

    const AudioSource* w = loaded(app, wav);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->bytes().empty());
    ASSERT_TRUE(w->decoded);
    EXPECT_EQ(w->decoded->samples, (std::vector<float>{1.0f, 0.0f, -1.0f, 0.0f}));
    EXPECT_EQ(w->decoded->channel_count, 2u);
    EXPECT_EQ(w->decoded->sample_rate, 11025u);
    EXPECT_EQ(w->create_streaming_source().error().message(), "Unsupported");

    const AudioSource* o = loaded(app, ogg);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->decoded);
    EXPECT_TRUE(std::ranges::equal(o->bytes(), ogg_bytes));
    const auto feeder = StreamingSound::create(*o);
    ASSERT_TRUE(feeder) << feeder.error().message();
    EXPECT_EQ(feeder->channel_count(), 2u);
    EXPECT_EQ(feeder->sample_rate(), 8000u);
}

// What lets the Ogg fuzz target reach the decoder: the container drops a page changed after writing
// until its checksum is set again.
TEST(AudioLoaders, an_ogg_page_changed_after_writing_reads_once_its_checksum_is_set_again) {
    const auto written = vosk_testing_files::write_ogg_vorbis({sine_tone(1, 8000, 0.05, 440.0, 0.5f), 1, 8000});
    auto clean = written;
    const std::size_t pages = vosk_testing_files::repair_ogg_page_checksums(clean);
    EXPECT_GE(pages, 3u) << "identification, comments and setup, then audio";
    EXPECT_EQ(clean, written) << "right checksums stay";

    // The second page follows the first (a 28-byte header and the 30-byte identification packet)
    // and starts with the comment packet: "\x03vorbis", the vendor text's length, the vendor text.
    auto damaged = written;
    constexpr std::size_t second_page = 58;
    ASSERT_EQ(damaged[second_page], 'O');
    const std::size_t comments = second_page + 27 + damaged[second_page + 26];
    ASSERT_EQ(damaged[comments], 3);
    damaged[comments + 11] ^= 0x20; // a letter of the vendor text changes case
    EXPECT_FALSE(check_ogg_vorbis_headers(damaged).has_value());
    EXPECT_EQ(vosk_testing_files::repair_ogg_page_checksums(damaged), pages);
    EXPECT_TRUE(check_ogg_vorbis_headers(damaged).has_value());

    // A page cut short is left alone; the whole ones before it are visited.
    auto cut = written;
    EXPECT_EQ(vosk_testing_files::repair_ogg_page_checksums(std::span(cut).first(second_page + 30)), 1u);
    EXPECT_EQ(vosk_testing_files::repair_ogg_page_checksums(std::span(cut).first(20)), 0u);
}

TEST(AudioLoaders, every_sound_of_the_generated_data_tree_loads_and_starts) {
    SoundTestApp app;
    std::vector<engine::Handle<AudioSource>> handles;
    for (const auto& [path, bytes] :
         vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small).files) {
        if (path.ends_with(".WAV") || path.ends_with(".OGG")) {
            handles.push_back(app.load(path, bytes));
        }
    }
    ASSERT_GE(handles.size(), 6u);
    for (const auto& handle : handles) {
        const AudioSource* source = loaded(app, handle);
        ASSERT_NE(source, nullptr);
        const auto feeder = StreamingSound::create(*source);
        ASSERT_TRUE(feeder) << feeder.error().message();
        EXPECT_GT(feeder->sample_rate(), 0u);
    }
}

TEST(AudioLoaders, a_sound_asked_through_the_sound_cache_loads_once_and_stays_loaded) {
    SoundTestApp app;
    app.asset_files().insert("3DDATA/SOUND/HIT.WAV", vosk_testing_files::write_wav({1, 1, 22050, 16, {1, 2, 3}, {}}));
    SoundCache cache(4);
    vosk_data::SoundData hit;
    hit.id = vosk_data::SoundId(2);
    hit.path = vosk_file_readers::VfsPathBuf("3DDATA/SOUND/HIT.WAV");
    engine::AssetId id;
    {
        const auto first = cache.load(hit, *app.world().resource<engine::AssetServer>());
        const AudioSource* source = loaded(app, first);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->decoded->samples.size(), 3u);
        EXPECT_EQ(cache.load(hit, *app.world().resource<engine::AssetServer>()), first);
        id = first.id();
    } // only the cache holds the sound now
    app.frames(2);
    EXPECT_TRUE(app.world().resource<engine::Assets<AudioSource>>()->contains(id));
}

} // namespace
} // namespace vosk_client
