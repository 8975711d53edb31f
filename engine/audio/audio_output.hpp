#pragma once

// The audio output over OpenAL Soft: the device, the mixer (global voices and one master gain) and
// the spatial scene (mono voices around a listener at the origin).
//
// `AudioOutput::open` never fails: without a usable device it logs why and runs muted, rendering a
// loopback device at real time into nothing, so voices drain (and sounds end) as if heard. All
// OpenAL calls happen on the output's own thread. `AudioOutput::loopback` has no thread: the caller
// renders with `step` (tests, offline mixing).
//
// Thread-safety: the output object stays on the thread that made it (main-thread-only resource).
// The controls are copyable values for one game thread; they only queue commands and never wait.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/voice.hpp"
#include "engine/core/math.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

class MixerControl {
public:
    explicit MixerControl(std::shared_ptr<audio_detail::Shared> shared) : shared_(std::move(shared)) {}
    VoiceHandle play_stereo(const Voice& voice);
    // The listener gain, applied after every voice's own gain.
    void set_master_gain(float ratio);

private:
    std::shared_ptr<audio_detail::Shared> shared_;
};

class SceneControl {
public:
    explicit SceneControl(std::shared_ptr<audio_detail::Shared> shared) : shared_(std::move(shared)) {}
    void set_listener_rotation(Quat rotation);
    // Inverse-distance attenuation clamped at `motion.radius`, nothing beyond `max_distance`.
    // `buffer_duration` seconds of the voice are queued ahead of the device.
    VoiceHandle play_spatial(const Voice& voice, const Motion& motion, float max_distance, std::uint32_t rate,
                             float buffer_duration);

private:
    std::shared_ptr<audio_detail::Shared> shared_;
};

class AudioOutput {
public:
    static constexpr bool main_thread_only = true;

    // The default device, or the named one.
    static AudioOutput open(const std::optional<std::string>& device_name = std::nullopt);
    // Muted from the start, without looking for any device (sound switched off): the mix drains
    // at real time into nothing, as without a device.
    static AudioOutput open_muted();
    static vosk_core::Result<AudioOutput> loopback(std::uint32_t rate);

    AudioOutput(AudioOutput&&) noexcept;
    AudioOutput& operator=(AudioOutput&&) noexcept;
    ~AudioOutput();

    [[nodiscard]] std::uint32_t sample_rate() const noexcept;
    [[nodiscard]] bool muted() const noexcept;
    [[nodiscard]] MixerControl mixer() const;
    [[nodiscard]] SceneControl scene() const;

    // Loopback only: applies the queued commands, feeds the voices and renders `frames` stereo
    // frames (interleaved left, right), in 5 ms slices as the output thread would.
    std::vector<float> step(std::size_t frames);
    // Voices played and not yet ended (an ended voice is counted off by the audio side).
    [[nodiscard]] std::size_t voice_count() const noexcept;

private:
    struct Engine;
    explicit AudioOutput(std::unique_ptr<Engine> engine);
    // Starts the output thread (a muted engine drains through a loopback device).
    static AudioOutput start(std::unique_ptr<Engine> engine);
    std::unique_ptr<Engine> engine_;
};

} // namespace engine
