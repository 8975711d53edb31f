#pragma once

// The radius of a spatial sound's source in metres: within it the sound plays at full level.
// 4.0 when absent. A plain value.

namespace vosk_client {

struct SoundRadius {
    static constexpr float default_radius = 4.0f;
    float value = default_radius;
};

} // namespace vosk_client
