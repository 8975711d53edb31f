#pragma once

// The gain of a sound entity, in decibels or as a linear amplitude ratio. An entity without it
// plays at ratio 1.0. A plain value.

#include <cmath>
#include <cstdint>

namespace vosk_client {

struct SoundGain {
    enum class Kind : std::uint8_t { Decibel, Ratio };

    Kind kind = Kind::Ratio;
    float value = 1.0f;

    [[nodiscard]] static constexpr SoundGain decibel(float db) noexcept { return {Kind::Decibel, db}; }
    [[nodiscard]] static constexpr SoundGain ratio(float r) noexcept { return {Kind::Ratio, r}; }

    // 10^(value/20) for decibels, the value itself for a ratio.
    [[nodiscard]] float amplitude_ratio() const noexcept {
        return kind == Kind::Ratio ? value : std::pow(10.0f, value / 20.0f);
    }

    friend bool operator==(const SoundGain&, const SoundGain&) = default;
};

} // namespace vosk_client
