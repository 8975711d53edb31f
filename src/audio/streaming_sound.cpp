/*
 * Moves samples from a sound's source into a voice's bounded queue, taking up where the last call
 * stopped. The public fills meet in `fill`, which builds a `Feed` for the source's channel layout
 * and hands it to the loop for the kind of source held. `Feed` deals in whole frames and reports
 * back in source samples, also when it downmixes. The loops remember what the sink refused: a
 * decoded source as a position, a streaming one as a buffer of leftover samples.
 */
#include "src/audio/streaming_sound.hpp"

#include <algorithm>

#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

constexpr std::size_t streaming_buffer_reserve = 1024;
constexpr std::size_t downmix_block_frames = 1024;

// Hands whole source frames to the sink, downmixed or as they are; returns the source samples the
// sink took.
struct Feed {
    const SampleSink& sink;
    std::size_t channels; // of the source, for the downmix
    std::size_t unit;     // source samples per unit written
    bool downmix;
    std::vector<float>& scratch;

    std::size_t operator()(std::span<const float> samples) const {
        // An incomplete frame at the end is cut off: 7 samples with a unit of 2 give 6.
        const std::size_t whole = samples.size() / unit * unit;
        if (!downmix) {
            const std::size_t taken = sink(samples.first(whole));
            // Rounded down so that the next call starts on a frame boundary; otherwise the
            // channels would swap places.
            return taken / unit * unit;
        }
        std::size_t consumed = 0;
        while (consumed < whole) {
            const std::size_t frames = std::min(downmix_block_frames, (whole - consumed) / channels);
            scratch.resize(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                const float* frame = samples.data() + consumed + f * channels;
                float sum = 0.0f;
                for (std::size_t c = 0; c < channels; ++c) {
                    sum += frame[c];
                }
                scratch[f] = sum / static_cast<float>(channels);
            }
            // The sink counts mono samples, one for each source frame, so its answer is scaled
            // back by the channels: 600 taken of 1024 from a stereo source are 1200 source
            // samples. A short answer means the queue is full.
            const std::size_t taken = std::min(sink(scratch), frames);
            consumed += taken * channels;
            if (taken < frames) {
                break;
            }
        }
        return consumed;
    }
};

bool fill_decoded(StreamingSound::Decoded& d, const Feed& feed, bool repeat) {
    const std::span<const float> all(d.source->samples);
    const std::size_t end = all.size() / feed.unit * feed.unit;
    // With an `end` of 0 the position could never fall below it, and the repeating loop further
    // down would not finish.
    if (end == 0) {
        return false; // nothing to play, not even in a loop
    }
    if (!repeat) {
        if (d.position >= end) {
            return false;
        }
        d.position += feed(all.subspan(d.position, end - d.position));
        return d.position < end;
    }
    // Leaves only when the sink takes less than it is offered. With 1000 samples, the position at
    // 800 and room for 500, the first round queues 200 and reaches the end, the second starts at 0
    // and queues 300, and the position stays at 300.
    for (;;) {
        if (d.position >= end) {
            d.position = 0;
        }
        d.position += feed(all.subspan(d.position, end - d.position));
        if (d.position < end) {
            return true; // the queue is full
        }
    }
}

// A rewind that is followed at once by another empty packet ends the sound; a rewind after a pass
// that produced samples is always allowed, so a short loop keeps looping.
bool fill_streaming(StreamingSound::Streaming& s, const Feed& feed, bool repeat) {
    // Leftovers go first to keep the samples in order. While some remain no new packet is read, so
    // the buffer never holds more than the rest of one packet.
    if (!s.buffer.empty()) {
        const std::size_t taken = feed(s.buffer);
        s.buffer.erase(s.buffer.begin(), s.buffer.begin() + static_cast<std::ptrdiff_t>(taken));
        if (!s.buffer.empty()) {
            return true;
        }
    }
    bool just_rewound = false;
    for (;;) {
        const std::span<const float> packet = s.source->read_packet();
        if (packet.empty()) {
            if (!repeat || just_rewound) {
                return false;
            }
            s.source->rewind();
            just_rewound = true;
            continue;
        }
        just_rewound = false;
        const std::size_t taken = feed(packet);
        if (taken < packet.size()) {
            // The span does not own its samples, so the part the sink refused is copied for the
            // next call.
            s.buffer.assign(packet.begin() + static_cast<std::ptrdiff_t>(taken), packet.end());
            return true;
        }
    }
}

} // namespace

// Decoded samples are shared between sounds and each sound keeps its own position; a streaming
// source has a reading state of its own, so each sound gets a new one.
vosk_core::Result<StreamingSound> StreamingSound::create(const AudioSource& source) {
    if (source.decoded) {
        return StreamingSound(Decoded{source.decoded, 0});
    }
    VOSK_TRY(std::unique_ptr<StreamingAudioSource> streaming, source.create_streaming_source());
    Streaming s{{}, std::move(streaming)};
    s.buffer.reserve(streaming_buffer_reserve);
    return StreamingSound(std::move(s));
}

std::uint32_t StreamingSound::sample_rate() const noexcept {
    if (const auto* d = std::get_if<Decoded>(&state_)) {
        return d->source->sample_rate;
    }
    return std::get<Streaming>(state_).source->sample_rate();
}

std::uint32_t StreamingSound::channel_count() const noexcept {
    if (const auto* d = std::get_if<Decoded>(&state_)) {
        return d->source->channel_count;
    }
    return std::get<Streaming>(state_).source->channel_count();
}

bool StreamingSound::fill_stereo(engine::VoiceHandle& voice, bool repeat) {
    return fill_stereo(SampleSink([&voice](std::span<const float> s) { return voice.write(s); }), repeat);
}

bool StreamingSound::fill_mono(engine::VoiceHandle& voice, bool repeat) {
    return fill_mono(SampleSink([&voice](std::span<const float> s) { return voice.write(s); }), repeat);
}

bool StreamingSound::fill_stereo(const SampleSink& sink, bool repeat) {
    return fill(sink, false, repeat);
}

bool StreamingSound::fill_mono(const SampleSink& sink, bool repeat) {
    return fill(sink, true, repeat);
}

bool StreamingSound::fill(const SampleSink& sink, bool mono, bool repeat) {
    // A channel count of 0 is taken as 1, because `Feed` divides by the channels and by the unit.
    const std::size_t channels = std::max<std::size_t>(channel_count(), 1);
    const bool downmix = mono && channels > 1;
    // For stereo the unit is 2 whatever the source reports. The scratch vector belongs to the
    // sound, so its storage is reused from one call to the next.
    const Feed feed{sink, channels, mono ? channels : 2, downmix, scratch_};
    return std::visit(vosk_core::Overloaded{
                          [&](Decoded& decoded) { return fill_decoded(decoded, feed, repeat); },
                          [&](Streaming& streaming) { return fill_streaming(streaming, feed, repeat); },
                      },
                      state_);
}

} // namespace vosk_client
