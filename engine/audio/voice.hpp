#pragma once

// Voices and their handles. A voice is a stream of samples that the game writes into a ring and
// the audio side plays, resampled from the voice's own rate. A mono voice played through the mixer
// is heard equally on both channels; a stereo voice played in the spatial scene is downmixed to mono.
//
// Thread-safety: handles and the controls that make them (audio_output.hpp) belong to one game
// thread; they never wait on the audio side. Nothing here is heard until `resume`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/math.hpp"

namespace engine {

enum class Channels : std::uint8_t { Mono = 1, Stereo = 2 };

struct StreamVoice {
    Channels channels = Channels::Mono;
    std::uint32_t rate = 44100;
    std::size_t capacity = 22050; // frames the ring holds
};

struct Gain {
    float ratio = 1.0f;
};

struct Voice {
    StreamVoice stream;
    Gain gain;
};

// Where a spatial voice is, relative to the listener at the origin.
struct Motion {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float radius = 4.0f;
};

namespace audio_detail {
struct Shared;
struct VoiceState;
} // namespace audio_detail

// Owns a voice. Dropping (or `release`) lets it play out what is queued, then it ends.
class VoiceHandle {
public:
    VoiceHandle() = default;
    VoiceHandle(std::shared_ptr<audio_detail::Shared> shared, std::shared_ptr<audio_detail::VoiceState> voice);
    VoiceHandle(VoiceHandle&&) noexcept;
    VoiceHandle& operator=(VoiceHandle&&) noexcept;
    ~VoiceHandle();

    explicit operator bool() const noexcept { return voice_ != nullptr; }

    void resume();
    void set_gain_db(float db);
    void set_ratio(float ratio);
    // Interleaved samples; accepts whole frames as far as the ring has room. Returns samples taken.
    std::size_t write(std::span<const float> samples);
    // Spatial voices only. Non-finite values are dropped. Velocity and `is_jump` are accepted but
    // not heard (no Doppler).
    void set_motion(Vec3 position, Vec3 velocity, bool is_jump);
    void release();

private:
    std::shared_ptr<audio_detail::Shared> shared_;
    std::shared_ptr<audio_detail::VoiceState> voice_;
};

} // namespace engine
