// Sound: Ogg Vorbis decoding as a real-time factor ("x_realtime": seconds of audio decoded per
// second; Google Benchmark prints it as a rate, "/s"), and the client's mix of 64 voices (32
// global, half of them stereo, and 32 spatial) at 48 kHz in 512-frame buffers: every iteration
// refills each voice the way the sound systems do and renders one buffer through the loopback
// device. "load" is the time per buffer over the buffer's own duration (printed in "s"; below 1
// keeps up with real time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_output.hpp"
#include "src/audio/global_sound.hpp"
#include "src/audio/ogg_audio_source.hpp"
#include "src/audio/streaming_sound.hpp"
#include "testing/files/ogg_writer.hpp"

namespace {

using vosk_client::AudioSource;
using vosk_client::AudioSourceDecoded;
using vosk_client::StreamingSound;

constexpr std::uint32_t mix_rate = 48000;
// At 48 kHz one buffer lasts 512 / 48000 s, about 10.67 ms; the render step and the load counter
// both use this figure, so they must change together.
constexpr std::size_t buffer_frames = 512;

// Encodes a ten-second 440 Hz tone once, outside the timed loop, with one or two channels from the
// benchmark argument. Each iteration then opens a new decoder on the same bytes and reads it to
// the end, so the time covers opening as well as decoding.
void BM_ogg_decode(benchmark::State& state) {
    const auto channels = static_cast<std::uint16_t>(state.range(0));
    constexpr double seconds = 10.0;
    const AudioSource source{std::make_shared<const std::vector<std::uint8_t>>(vosk_testing_files::write_ogg_vorbis(
                                 {vosk_testing_files::sine_tone(channels, 44100, seconds, 440.0, 0.5f, {1.0f, 0.5f}),
                                  channels, 44100, 0.4f})),
                             nullptr, &vosk_client::open_ogg_streaming_source};
    for (auto _ : state) {
        auto decoder = source.create_streaming_source();
        if (!decoder) {
            state.SkipWithError("the encoded file does not open");
            // SkipWithError only marks the run as failed; the return is what leaves the loop
            // before the empty decoder is dereferenced.
            return;
        }
        // An empty packet marks the end of the stream.
        for (auto packet = (*decoder)->read_packet(); !packet.empty(); packet = (*decoder)->read_packet()) {
            benchmark::DoNotOptimize(packet.data());
        }
    }
    // The rate multiplies the value by the iterations and divides by the time: 10 s of audio
    // decoded in 20 ms per iteration gives 500.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ogg_decode)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Builds a source whose samples are already decoded, with no encoded bytes and a null opener, so
// Vorbis decoding stays out of the mixing benchmark.
AudioSource decoded_tone(std::uint16_t channels, std::uint32_t rate, double frequency) {
    return AudioSource{std::make_shared<const std::vector<std::uint8_t>>(),
                       std::make_shared<const AudioSourceDecoded>(AudioSourceDecoded{
                           vosk_testing_files::sine_tone(channels, rate, 0.7, frequency, 0.1f), channels, rate}),
                       nullptr};
}

// Pairs a voice with the feeder that refills it. The two flags choose the refill path.
struct PlayingVoice {
    engine::VoiceHandle voice;
    StreamingSound feeder;
    bool spatial;
    // Describes the source, not the voice: a global voice is a stereo one even when its source is
    // mono and this is false.
    bool stereo;
};

void BM_mix_64_voices(benchmark::State& state) {
    auto output = engine::AudioOutput::loopback(mix_rate);
    if (!output) {
        state.SkipWithError("no loopback device");
        return;
    }
    const AudioSource mono = decoded_tone(1, 22050, 440.0);
    const AudioSource stereo = decoded_tone(2, 44100, 330.0);
    std::vector<PlayingVoice> voices;
    for (int i = 0; i < 64; ++i) {
        // Even indices are spatial. Of the odd ones, 1, 5, 9 and so on take the stereo source and
        // 3, 7, 11 and so on the mono one, which gives 32, 16 and 16 voices.
        const bool spatial = i % 2 == 0;
        const bool two_channels = !spatial && i % 4 == 1;
        StreamingSound feeder = *StreamingSound::create(two_channels ? stereo : mono);
        const std::uint32_t rate = feeder.sample_rate();
        engine::VoiceHandle voice;
        if (spatial) {
            // Places the spatial voices on a circle of radius 8 around the origin, 0.4 rad apart
            // since only even indices come here.
            const float angle = static_cast<float>(i) * 0.2f;
            const engine::Vec3 at(8.0f * std::cos(angle), 0.0f, 8.0f * std::sin(angle));
            voice = output->scene().play_spatial(engine::Voice{{engine::Channels::Mono, rate, rate / 8}, {1.0f}},
                                                 engine::Motion{at, engine::Vec3(0.0f), 4.0f}, 500.0f, rate, 0.1f);
        } else {
            voice = output->mixer().play_stereo(engine::Voice{{engine::Channels::Stereo, rate, rate / 2}, {1.0f}});
        }
        voice.resume();
        voices.push_back(PlayingVoice{std::move(voice), std::move(feeder), spatial, two_channels});
    }
    for (auto _ : state) {
        for (PlayingVoice& v : voices) {
            if (v.spatial || v.stereo) {
                // A spatial voice never has the stereo flag set, so it takes the mono fill here.
                v.stereo ? v.feeder.fill_stereo(v.voice, true) : v.feeder.fill_mono(v.voice, true);
            } else {
                // A mono source on a stereo voice goes through a sink that writes the samples to
                // both channels.
                v.feeder.fill_mono(vosk_client::SampleSink([&v](std::span<const float> samples) {
                                       return vosk_client::write_mono_to_stereo(v.voice, samples);
                                   }),
                                   true);
            }
        }
        // Rendering comes after every voice has been refilled, and both count towards the measured
        // time.
        benchmark::DoNotOptimize(output->step(buffer_frames));
    }
    // kInvert turns the rate into time spent per second of audio: 1 ms per 10.67 ms buffer gives
    // about 0.09.
    state.counters["load"] =
        benchmark::Counter(static_cast<double>(buffer_frames) / mix_rate,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_mix_64_voices)->Unit(benchmark::kMicrosecond);

} // namespace
