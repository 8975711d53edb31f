#pragma once

// The feeder kept beside each playing voice: every frame it moves as many samples as the voice's
// queue accepts from its source, loops the source when asked to, and reports when the source is
// used up. `fill_stereo` feeds a queue of stereo frames from a two-channel source; `fill_mono`
// feeds a queue of single samples, downmixing a source of two or more channels to the mean of its
// channels (so it keeps its pitch and speed). Both return true while the sound goes on and false
// once the source is used up and all of it is queued. Used by one thread; a sink must be bounded
// (a repeating source is written until the sink refuses).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "engine/audio/voice.hpp"
#include "src/audio/audio_source.hpp"

namespace vosk_client {

// Takes interleaved samples for a voice's queue; returns how many it accepted (whole voice frames).
using SampleSink = std::function<std::size_t(std::span<const float>)>;

class StreamingSound {
public:
    struct Decoded {
        std::shared_ptr<const AudioSourceDecoded> source;
        std::size_t position = 0; // the next sample to queue, in samples
    };
    struct Streaming {
        std::vector<float> buffer; // decoded but not yet queued
        std::unique_ptr<StreamingAudioSource> source;
    };

    // `Decoded` at 0 for decoded sources, else `Streaming` over a new streaming source; fails when
    // that source cannot be created.
    [[nodiscard]] static vosk_core::Result<StreamingSound> create(const AudioSource& source);

    [[nodiscard]] std::uint32_t sample_rate() const noexcept;
    [[nodiscard]] std::uint32_t channel_count() const noexcept;

    bool fill_stereo(engine::VoiceHandle& voice, bool repeat);
    bool fill_mono(engine::VoiceHandle& voice, bool repeat);
    bool fill_stereo(const SampleSink& sink, bool repeat);
    bool fill_mono(const SampleSink& sink, bool repeat);

    [[nodiscard]] const std::variant<Decoded, Streaming>& state() const noexcept { return state_; }

private:
    explicit StreamingSound(std::variant<Decoded, Streaming> state) : state_(std::move(state)) {}
    bool fill(const SampleSink& sink, bool downmix, bool repeat);

    std::variant<Decoded, Streaming> state_;
    std::vector<float> scratch_; // downmixed samples on their way to the sink
};

} // namespace vosk_client
