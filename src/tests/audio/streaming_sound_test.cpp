/*
 * Tests how a sound is fed into a voice queue piece by piece, either from samples decoded up front
 * or from a decoder read packet by packet. A test builds a sound over known samples, calls a fill
 * method with a queue's sink, then checks the queued samples and the returned flag: true while the
 * sound has more to give, false once it has ended. Draining the queue between calls plays the part
 * of the voice, which shows whether the position and leftover samples carry over. The last tests
 * run real Ogg Vorbis data, whole and damaged, through the same interfaces.
 */
#include "src/audio/streaming_sound.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include <gtest/gtest.h>

#include "src/audio/ogg_audio_source.hpp"
#include "testing/files/ogg_writer.hpp"

namespace vosk_client {
namespace {

// A voice queue of `capacity` samples that takes whole units of `unit` samples.
struct Queue {
    // Counted in samples, not frames: capacity 6 with unit 2 holds 3 stereo frames.
    std::size_t capacity;
    std::size_t unit = 1;
    std::vector<float> samples{};

    // The sink keeps a pointer to this queue, so the queue must outlive it and stay in place. It
    // returns how many samples it took, which tells the feeder how far to advance; 0 means that no
    // whole unit fits.
    SampleSink sink() {
        return [this](std::span<const float> s) {
            // Dividing and multiplying by `unit` rounds down to whole units: with 5 free places
            // and a unit of 2, 4 samples go in. The subtraction cannot wrap, as no insert exceeds
            // the free room.
            const std::size_t n = std::min(capacity - samples.size(), s.size()) / unit * unit;
            samples.insert(samples.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
            return n;
        };
    }
    void drain() { samples.clear(); }
};

// Packets handed out in order; rewinding starts over unless `rewind_works` is false.
class ScriptedSource final : public StreamingAudioSource {
public:
    ScriptedSource(std::vector<std::vector<float>> packets, std::uint32_t channels)
        : packets_(std::move(packets)), channels_(channels) {}
    [[nodiscard]] std::uint32_t channel_count() const override { return channels_; }
    [[nodiscard]] std::uint32_t sample_rate() const override { return 8000; }
    void rewind() override {
        // Counted even when `rewind_works` is false, so a test can see that a rewind was asked for
        // although it had no effect.
        ++*rewinds;
        if (rewind_works) {
            next_ = 0;
        }
    }
    std::span<const float> read_packet() override {
        // An empty span marks the end and keeps coming back until a rewind. A returned span views
        // the stored packet, so it is valid only while the source lives.
        return next_ < packets_.size() ? std::span<const float>(packets_[next_++]) : std::span<const float>();
    }

    // Shared so that a test can still read the count after the source has been moved into a sound.
    std::shared_ptr<int> rewinds = std::make_shared<int>(0);
    bool rewind_works = true;

private:
    std::vector<std::vector<float>> packets_;
    std::size_t next_ = 0;
    std::uint32_t channels_;
};

// The null last member leaves no way to open a streaming decoder, so a sound over this source
// works from the decoded samples.
AudioSource decoded_source(std::vector<float> samples, std::uint32_t channels) {
    return AudioSource{
        std::make_shared<const std::vector<std::uint8_t>>(),
        std::make_shared<const AudioSourceDecoded>(AudioSourceDecoded{std::move(samples), channels, 8000}), nullptr};
}

StreamingSound decoded(std::vector<float> samples, std::uint32_t channels) {
    auto sound = StreamingSound::create(decoded_source(std::move(samples), channels));
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
    // in a function that has a result.
    EXPECT_TRUE(sound);
    return std::move(*sound);
}

// A streaming feeder over `source`, which it owns; `rewinds` counts its rewinds.
StreamingSound streaming(std::unique_ptr<ScriptedSource> source, std::shared_ptr<int>* rewinds = nullptr) {
    // The counter has to be copied before the source is moved away below.
    if (rewinds != nullptr) {
        *rewinds = source->rewinds;
    }
    // The factory lambda captures nothing, yet it may name a variable with static storage; that is
    // how the move-only source gets into it. The source can be taken once: a second call of the
    // factory would yield a null pointer.
    static thread_local std::unique_ptr<StreamingAudioSource> pending;
    pending = std::move(source);
    AudioSource s{nullptr, nullptr, [](const AudioSource&) -> vosk_core::Result<std::unique_ptr<StreamingAudioSource>> {
                      return std::move(pending);
                  }};
    auto sound = StreamingSound::create(s);
    EXPECT_TRUE(sound);
    return std::move(*sound);
}

// Consecutive values make a gap, a repeat or a swap visible in a comparison: ramp(4, 7.0f) is 7,
// 8, 9, 10.
std::vector<float> ramp(std::size_t n, float start = 1.0f) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = start + static_cast<float>(i);
    }
    return out;
}

TEST(StreamingSound, a_one_shot_decoded_source_reports_its_end_in_the_call_that_queues_its_last_samples) {
    // Stereo, 4 frames, into room for at least 4 frames: done at once.
    StreamingSound fits = decoded(ramp(8), 2);
    Queue big{16, 2};
    EXPECT_FALSE(fits.fill_stereo(big.sink(), false));
    EXPECT_EQ(big.samples, ramp(8));
    // Filling again after the end adds nothing and reports the end once more.
    EXPECT_FALSE(fits.fill_stereo(big.sink(), false));
    EXPECT_EQ(big.samples.size(), 8u);

    // Room for 3 frames at a time.
    StreamingSound longer = decoded(ramp(10), 2);
    Queue small{6, 2};
    // Five frames meet room for three: samples 1 to 6 go in and two frames remain, hence true.
    EXPECT_TRUE(longer.fill_stereo(small.sink(), false));
    EXPECT_EQ(small.samples, ramp(6));
    EXPECT_TRUE(longer.fill_stereo(small.sink(), false)); // full queue, nothing taken
    small.drain();
    EXPECT_FALSE(longer.fill_stereo(small.sink(), false));
    EXPECT_EQ(small.samples, ramp(4, 7.0f));
}

TEST(StreamingSound, a_repeating_decoded_source_loops_seamlessly_and_leaves_the_queue_full) {
    StreamingSound loop = decoded({1, 2, 3}, 1);
    Queue queue{8};
    // 3 + 3 + 2 samples fill the eight places. The position then stands after sample 2, so the
    // next fill has to begin with 3 and not with a fresh pass.
    EXPECT_TRUE(loop.fill_mono(queue.sink(), true));
    EXPECT_EQ(queue.samples, (std::vector<float>{1, 2, 3, 1, 2, 3, 1, 2}));
    queue.drain();
    EXPECT_TRUE(loop.fill_mono(queue.sink(), true));
    EXPECT_EQ(queue.samples, (std::vector<float>{3, 1, 2, 3, 1, 2, 3, 1}));
}

TEST(StreamingSound, an_empty_source_ends_at_once_even_when_repeating) {
    // The repeat flag must make no difference: a feeder that kept starting over until the queue
    // was full would never return from a source without one whole frame.
    for (bool repeat : {false, true}) {
        Queue queue{8};
        StreamingSound empty = decoded({}, 2);
        EXPECT_FALSE(empty.fill_stereo(queue.sink(), repeat));
        StreamingSound half_frame = decoded({0.5f}, 2); // less than one frame
        EXPECT_FALSE(half_frame.fill_stereo(queue.sink(), repeat));
        EXPECT_FALSE(streaming(std::make_unique<ScriptedSource>(std::vector<std::vector<float>>{}, 1))
                         .fill_mono(queue.sink(), repeat));
        EXPECT_TRUE(queue.samples.empty());
    }
}

TEST(StreamingSound, mono_feeding_downmixes_every_frame_to_the_mean_of_its_channels) {
    struct Case {
        std::uint32_t channels;
        std::vector<float> samples;
        std::vector<float> mono;
    };
    // Each mono value is a frame's sum divided by its channel count: (0.2 + 0.6) / 2 = 0.4 and
    // (0.3 + 0.6 + 0.9) / 3 = 0.6.
    const Case cases[] = {
        {2, {0.2f, 0.6f, -1.0f, 1.0f, 0.5f, 0.5f}, {0.4f, 0.0f, 0.5f}},
        {3, {0.3f, 0.6f, 0.9f, -0.3f, 0.0f, 0.0f}, {0.6f, -0.1f}},
        {1, {0.1f, 0.2f}, {0.1f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        StreamingSound sound = decoded(c.samples, c.channels);
        // Room for one sample stops a call after one frame, so the position inside the source has
        // to survive from call to call.
        Queue one_at_a_time{1};
        std::vector<float> heard;
        bool more = true;
        while (more) {
            // The call that queues the last sample already returns false, so its samples are
            // collected before the loop tests the flag.
            more = sound.fill_mono(one_at_a_time.sink(), false);
            heard.insert(heard.end(), one_at_a_time.samples.begin(), one_at_a_time.samples.end());
            one_at_a_time.drain();
        }
        ASSERT_EQ(heard.size(), c.mono.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            EXPECT_NEAR(heard[i], c.mono[i], 1e-6f);
        }
        // The same through a streaming source: one packet of all the frames.
        StreamingSound streamed =
            streaming(std::make_unique<ScriptedSource>(std::vector<std::vector<float>>{c.samples}, c.channels));
        Queue queue{16};
        EXPECT_FALSE(streamed.fill_mono(queue.sink(), false));
        EXPECT_EQ(queue.samples.size(), c.mono.size());
    }
}

TEST(StreamingSound, streamed_samples_left_over_when_the_queue_fills_are_queued_first_next_time) {
    StreamingSound sound =
        streaming(std::make_unique<ScriptedSource>(std::vector<std::vector<float>>{{1, 2, 3, 4, 5, 6}, {7, 8}}, 2));
    Queue queue{4, 2};
    EXPECT_TRUE(sound.fill_stereo(queue.sink(), false));
    EXPECT_EQ(queue.samples, (std::vector<float>{1, 2, 3, 4}));
    ASSERT_TRUE(std::holds_alternative<StreamingSound::Streaming>(sound.state()));
    // The first packet holds three frames and the queue takes two; the third waits here instead of
    // being dropped.
    EXPECT_EQ(std::get<StreamingSound::Streaming>(sound.state()).buffer, (std::vector<float>{5, 6}));
    queue.drain();
    // The leftover frame and the second packet fill the queue exactly, and the end is still
    // reported in this call, not in an empty one later.
    EXPECT_FALSE(sound.fill_stereo(queue.sink(), false));
    EXPECT_EQ(queue.samples, (std::vector<float>{5, 6, 7, 8}));
}

TEST(StreamingSound, a_repeating_stream_rewinds_as_often_as_the_queue_has_room_but_ends_when_a_rewind_yields_nothing) {
    // A loop shorter than the queue keeps looping: five passes fill 10 samples.
    std::shared_ptr<int> rewinds;
    StreamingSound loop =
        streaming(std::make_unique<ScriptedSource>(std::vector<std::vector<float>>{{1}, {2}}, 1), &rewinds);
    Queue queue{9};
    EXPECT_TRUE(loop.fill_mono(queue.sink(), true));
    EXPECT_EQ(queue.samples, (std::vector<float>{1, 2, 1, 2, 1, 2, 1, 2, 1}));
    // Four passes give eight samples; the fifth gives the ninth and leaves its 2 waiting. Rewinds
    // lie between passes, so five passes need four.
    EXPECT_EQ(*rewinds, 4);
    queue.drain();
    EXPECT_TRUE(loop.fill_mono(queue.sink(), true));
    EXPECT_EQ(queue.samples.front(), 2.0f);

    // A source that cannot start over ends after its one pass.
    auto broken = std::make_unique<ScriptedSource>(std::vector<std::vector<float>>{{1}, {2}}, 1);
    broken->rewind_works = false;
    // This points `rewinds` at the new source's counter, so the count below starts from zero.
    StreamingSound once = streaming(std::move(broken), &rewinds);
    Queue room{9};
    // False in spite of repeating: after 1 and 2 a single rewind is tried, the next read is empty,
    // and the sound ends instead of trying for ever.
    EXPECT_FALSE(once.fill_mono(room.sink(), true));
    EXPECT_EQ(room.samples, (std::vector<float>{1, 2}));
    EXPECT_EQ(*rewinds, 1);
}

TEST(StreamingSound, a_wav_source_has_no_streaming_decoder) {
    const AudioSource wav = decoded_source({0.0f}, 1);
    const auto streaming_source = wav.create_streaming_source();
    ASSERT_FALSE(streaming_source);
    EXPECT_EQ(streaming_source.error().message(), "Unsupported");
}

// Holds encoded bytes and no decoded samples, so a sound over it has to go through the Ogg
// decoder.
AudioSource ogg_source(vosk_testing_files::Bytes bytes) {
    return AudioSource{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), nullptr,
                       &open_ogg_streaming_source};
}

TEST(OggAudioSource, decodes_what_was_encoded_and_starts_over_after_a_rewind) {
    const std::vector<float> tone = vosk_testing_files::sine_tone(2, 22050, 0.5, 440.0, 0.5f, {1.0f, 0.25f});
    const AudioSource source = ogg_source(vosk_testing_files::write_ogg_vorbis({tone, 2, 22050}));
    auto decoder = source.create_streaming_source();
    ASSERT_TRUE(decoder) << decoder.error().message();
    EXPECT_EQ((*decoder)->channel_count(), 2u);
    EXPECT_EQ((*decoder)->sample_rate(), 22050u);
    std::vector<float> all;
    for (auto packet = (*decoder)->read_packet(); !packet.empty(); packet = (*decoder)->read_packet()) {
        all.insert(all.end(), packet.begin(), packet.end());
    }
    ASSERT_EQ(all.size(), tone.size());
    double left = 0.0;
    double right = 0.0;
    // The samples are interleaved, left then right, hence the step of two.
    for (std::size_t i = 0; i < all.size(); i += 2) {
        left += all[i] * all[i];
        right += all[i + 1] * all[i + 1];
    }
    // Vorbis is lossy, so loudness is compared and not single samples. A sine of amplitude 0.5 has
    // a root mean square of 0.5 / sqrt(2), about 0.354. A quarter of the amplitude is a sixteenth
    // of the energy, whose root is the 0.25 expected below.
    EXPECT_NEAR(std::sqrt(left / (all.size() / 2)), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(std::sqrt(right / left), 0.25, 0.02);

    (*decoder)->rewind();
    const auto first = (*decoder)->read_packet();
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first[0], all[0], 1e-6f);

    // Each voice decodes on its own.
    auto second = source.create_streaming_source();
    ASSERT_TRUE(second);
    EXPECT_FALSE((*second)->read_packet().empty());
}

TEST(OggAudioSource, damaged_files_fail_to_open_or_end_early_without_harm) {
    const auto bytes =
        vosk_testing_files::write_ogg_vorbis({vosk_testing_files::sine_tone(1, 8000, 1.0, 300.0, 0.5f), 1, 8000});
    const auto garbage = ogg_source(vosk_testing_files::Bytes(200, 0x4F)).create_streaming_source();
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error().message(), "Failed to open Ogg Vorbis stream: not Vorbis data");
    EXPECT_FALSE(ogg_source({}).create_streaming_source());

    // One cut loses half the file and the other just its last 7 bytes, so both a large loss and a
    // barely damaged end are tried.
    for (std::size_t keep : {bytes.size() / 2, bytes.size() - 7}) {
        auto cut = bytes;
        cut.resize(keep);
        auto decoder = ogg_source(cut).create_streaming_source();
        if (!decoder) {
            continue; // the seekable open found no end
        }
        std::size_t frames = 0;
        for (auto packet = (*decoder)->read_packet(); !packet.empty(); packet = (*decoder)->read_packet()) {
            // The file is mono, so a packet's sample count is its frame count.
            frames += packet.size();
        }
        EXPECT_LT(frames, 8000u);
    }
    auto flipped = bytes;
    // XOR with a nonzero value changes each byte it touches. Starting halfway leaves the first
    // half as it was, which gives the decoder a chance to open the file.
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); i += 97) {
        flipped[i] ^= 0x5A;
    }
    if (auto sound = StreamingSound::create(ogg_source(flipped))) {
        // One pass ends early at the damage; a repeating sound starts over and loops what reads.
        Queue once{100000};
        // The queue has room for far more than one pass, so false means that the sound ended, not
        // that the queue was full.
        EXPECT_FALSE(sound->fill_mono(once.sink(), false));
        EXPECT_LT(once.samples.size(), 8000u);
        Queue looped{100000};
        // A new sound is needed, as the first has reached its end. One pass gives fewer than 8000
        // samples, so 100000 take at least 13 passes.
        EXPECT_TRUE(StreamingSound::create(ogg_source(flipped))->fill_mono(looped.sink(), true));
        EXPECT_EQ(looped.samples.size(), 100000u);
    }
}

} // namespace
} // namespace vosk_client
