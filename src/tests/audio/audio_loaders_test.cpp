#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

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

// The bit offsets, in `bytes`, of the codebooks of the setup packet written whole on one page,
// found by their sync pattern read least significant bit first.
std::vector<std::size_t> codebook_bit_offsets(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view setup_start = "\x05vorbis";
    const auto found = std::ranges::search(bytes, setup_start);
    EXPECT_FALSE(found.empty());
    const std::size_t packet = static_cast<std::size_t>(found.begin() - bytes.begin());
    const auto next_page = std::ranges::search(bytes.subspan(packet), std::string_view("OggS"));
    const std::size_t end = static_cast<std::size_t>(next_page.begin() - bytes.begin());
    const auto bit = [&](std::size_t at) { return (bytes[at / 8] >> (at % 8)) & 1u; };
    std::vector<std::size_t> offsets;
    for (std::size_t at = (packet + 8) * 8; at + 24 <= end * 8; ++at) {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < 24; ++i) {
            value |= bit(at + i) << i;
        }
        if (value == 0x564342) {
            offsets.push_back(at);
        }
    }
    return offsets;
}

// libvorbis takes a codebook of dimension 0 and divides by it while decoding, so the loader
// refuses the file: codebooks are walked in order, and the error names the one at fault.
TEST(AudioLoaders, an_ogg_file_with_a_codebook_of_no_dimensions_is_refused_before_decoding) {
    const auto written = vosk_testing_files::write_ogg_vorbis({sine_tone(1, 8000, 0.05, 440.0, 0.5f), 1, 8000});
    ASSERT_TRUE(check_ogg_vorbis_headers(written).has_value());
    const auto books = codebook_bit_offsets(written);
    ASSERT_GE(books.size(), 3u);

    for (const std::size_t book : {std::size_t{0}, std::size_t{1}, books.size() - 1}) {
        SCOPED_TRACE(book);
        auto damaged = written;
        for (std::size_t at = books[book] + 24; at < books[book] + 40; ++at) { // the 16 dimension bits
            damaged[at / 8] &= static_cast<std::uint8_t>(~(1u << (at % 8)));
        }
        EXPECT_GE(vosk_testing_files::repair_ogg_page_checksums(damaged), 3u);
        const std::string expected =
            fmt::format("Invalid Ogg Vorbis setup header: codebook {} has no dimensions", book);
        const auto checked = check_ogg_vorbis_headers(damaged);
        ASSERT_FALSE(checked.has_value());
        EXPECT_EQ(checked.error().message(), expected);

        const AudioSource source{std::make_shared<const std::vector<std::uint8_t>>(damaged), nullptr,
                                 &open_ogg_streaming_source};
        const auto decoder = source.create_streaming_source();
        ASSERT_FALSE(decoder.has_value());
        EXPECT_EQ(decoder.error().message(), expected);
    }
}

// A codebook whose lengths do not form a code (here every entry one bit long) fails when decoding
// is set up; libvorbis then leaves the book zeroed and would divide by its dimension on the next
// try. The loader refuses the file, and a decoder opened over it anyway yields nothing, also after
// a rewind.
TEST(AudioLoaders, an_ogg_file_with_a_codebook_that_cannot_be_built_is_refused_and_never_decoded) {
    auto damaged = vosk_testing_files::write_ogg_vorbis({sine_tone(1, 8000, 0.05, 440.0, 0.5f), 1, 8000});
    const std::size_t book = codebook_bit_offsets(damaged).at(0);
    const auto bit = [&](std::size_t at) { return (damaged[at / 8] >> (at % 8)) & 1u; };
    std::size_t entries = 0;
    for (unsigned i = 0; i < 24; ++i) {
        entries |= std::size_t{bit(book + 40 + i)} << i;
    }
    ASSERT_EQ(bit(book + 64), 0u) << "unordered";
    ASSERT_EQ(bit(book + 65), 0u) << "not sparse: a 5-bit length per entry follows";
    for (std::size_t at = book + 66; at < book + 66 + entries * 5; ++at) {
        damaged[at / 8] &= static_cast<std::uint8_t>(~(1u << (at % 8)));
    }
    vosk_testing_files::repair_ogg_page_checksums(damaged);

    const auto checked = check_ogg_vorbis_headers(damaged);
    ASSERT_FALSE(checked.has_value());
    EXPECT_EQ(checked.error().message(), "Failed to open Ogg Vorbis stream: invalid Vorbis header");

    const AudioSource source{std::make_shared<const std::vector<std::uint8_t>>(damaged), nullptr,
                             &open_ogg_streaming_source};
    const auto decoder = source.create_streaming_source();
    ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
    EXPECT_TRUE((*decoder)->read_packet().empty());
    (*decoder)->rewind();
    EXPECT_TRUE((*decoder)->read_packet().empty());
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
