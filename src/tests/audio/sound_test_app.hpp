#pragma once

// A headless app with the sound plugin over a loopback output at 48 kHz: each `frame` runs one
// app frame and then renders that much of the mix into memory.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/audio/tests/audio_test_support.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/sound_mixer_plugin.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/byte_writer.hpp"

namespace vosk_client::sound_test {

inline constexpr std::uint32_t rate = 48000;
inline constexpr double frame_seconds = 1.0 / 60.0;

inline engine::AudioOutput loopback_output() {
    auto output = engine::AudioOutput::loopback(rate);
    EXPECT_TRUE(output) << (output ? "" : output.error().message());
    return std::move(*output);
}

struct SoundTestApp : engine::TestApp {
    explicit SoundTestApp(std::optional<engine::AudioOutput> output = loopback_output()) {
        add_plugin(engine::AssetPlugin{});
        if (output) {
            insert_resource(std::move(*output));
        }
        add_plugin(SoundMixerPlugin{});
    }

    engine::AudioOutput& output() { return *world().resource_mut<engine::AudioOutput>(); }

    engine::Handle<AudioSource> load(const std::string& path, vosk_testing_files::Bytes bytes) {
        asset_files().insert(path, std::move(bytes));
        return world().resource<engine::AssetServer>()->load<AudioSource>(path);
    }

    // One frame, then its share of the mix (interleaved stereo).
    std::vector<float> frame() {
        EXPECT_TRUE(step(frame_seconds));
        return output().step(static_cast<std::size_t>(rate * frame_seconds));
    }
    // `count` frames' mix, one after the other.
    std::vector<float> frames(int count) {
        std::vector<float> all;
        for (int i = 0; i < count; ++i) {
            const std::vector<float> one = frame();
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    }
};

// RMS of one channel of interleaved stereo over frames [from, to).
using engine::audio_test::rms;

// The frequency of a steady tone on one channel over frames [from, to), from its rising zero
// crossings.
inline double pitch(const std::vector<float>& stereo, int channel, std::size_t from, std::size_t to) {
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        const float a = stereo[2 * (i - 1) + static_cast<std::size_t>(channel)];
        const float b = stereo[2 * i + static_cast<std::size_t>(channel)];
        if (a < 0.0f && b >= 0.0f) {
            (crossings == 0 ? first : last) = i;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first) : 0.0;
}

} // namespace vosk_client::sound_test
