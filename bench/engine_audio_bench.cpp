/*
 * Times the mixing of one second of sound from 64 positioned voices. Each iteration creates and
 * fills the voices with the clock paused, times a single step over the whole second, then drops
 * the handles and steps briefly, untimed, before the next set is made.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_output.hpp"

namespace {

constexpr std::uint32_t rate = 44100;

// 64 spatial voices around the listener, one second of audio mixed through the loopback device.
void BM_Mix64SpatialVoicesOneSecond(benchmark::State& state) {
    auto out = engine::AudioOutput::loopback(rate);
    if (!out) {
        state.SkipWithError("no loopback device");
        return;
    }
    std::vector<float> samples(rate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A quiet sine: 0.0627 radians per sample at 44,100 samples per second is about 440 Hz.
        samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.0627f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<engine::VoiceHandle> voices;
        for (int i = 0; i < 64; ++i) {
            // 64 steps of 0.098 radians make 6.27, just under a full turn, so the voices are
            // spread evenly on a circle of radius 10.
            const float angle = static_cast<float>(i) * 0.098f;
            const engine::Vec3 pos(10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle));
            voices.push_back(out->scene().play_spatial(
                engine::Voice{engine::StreamVoice{engine::Channels::Mono, rate, rate}, engine::Gain{0.5f}},
                engine::Motion{pos, engine::Vec3(0.0f), 4.0f}, 500.0f, rate, 0.1f));
            // A full second is queued before the voice resumes, as much as the timed step asks
            // for.
            voices.back().write(samples);
            voices.back().resume();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(out->step(rate));
        state.PauseTiming();
        voices.clear();
        out->step(rate / 10);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Mix64SpatialVoicesOneSecond)->Unit(benchmark::kMillisecond);

} // namespace
