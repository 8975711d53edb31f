#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine::audio_test {

inline constexpr std::uint32_t rate = 48000;

// `seconds` of a 440 Hz sine at `amplitude`, with `channels` interleaved; `left_only` silences the
// right channel of a stereo signal.
inline std::vector<float> sine(double seconds, float amplitude, int channels, bool left_only = false) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> out;
    out.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float s = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * i / rate));
        out.push_back(s);
        if (channels == 2) {
            out.push_back(left_only ? 0.0f : s);
        }
    }
    return out;
}

// RMS of one channel of interleaved stereo frames [from, to).
inline float rms(const std::vector<float>& stereo, int channel, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, stereo.size() / 2);
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double s = stereo[2 * i + static_cast<std::size_t>(channel)];
        sum += s * s;
    }
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

} // namespace engine::audio_test
