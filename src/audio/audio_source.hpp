#pragma once

// A loaded sound file, shared by handle: the whole Ogg file kept as bytes and decoded while it
// plays (a decoder per voice), or a WAV file decoded at load time. Immutable once stored; may be
// read and copied from any thread (copies share the bytes and samples).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vosk-core/src/expected.hpp"

namespace vosk_client {

struct AudioSourceDecoded {
    std::vector<float> samples; // interleaved by channel
    std::uint32_t channel_count = 0;
    std::uint32_t sample_rate = 0;
};

// A source decoded while it plays. One per voice; not thread-safe.
class StreamingAudioSource {
public:
    virtual ~StreamingAudioSource() = default;
    [[nodiscard]] virtual std::uint32_t channel_count() const = 0;
    [[nodiscard]] virtual std::uint32_t sample_rate() const = 0;
    // Back to the first sample.
    virtual void rewind() = 0;
    // The next decoded packet, interleaved; empty at the end or after an unrecoverable error. The
    // view is valid until the next call.
    virtual std::span<const float> read_packet() = 0;
};

struct AudioSource;
using StreamingSourceFactory = vosk_core::Result<std::unique_ptr<StreamingAudioSource>> (*)(const AudioSource&);

struct AudioSource {
    // The whole Ogg file; empty for WAV sources.
    std::shared_ptr<const std::vector<std::uint8_t>> raw_bytes;
    // Present for WAV sources.
    std::shared_ptr<const AudioSourceDecoded> decoded;
    StreamingSourceFactory streaming_source_factory = nullptr;

    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept {
        return raw_bytes ? std::span<const std::uint8_t>(*raw_bytes) : std::span<const std::uint8_t>();
    }
    // Fails with "Unsupported" for sources without a streaming decoder (WAV).
    [[nodiscard]] vosk_core::Result<std::unique_ptr<StreamingAudioSource>> create_streaming_source() const;
};

} // namespace vosk_client
