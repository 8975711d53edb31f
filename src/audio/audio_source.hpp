#pragma once

// A loaded sound file, shared by handle: the whole Ogg file kept as bytes and decoded while it
// plays, or a WAV file decoded at load time. Read-only once stored; may be read from any thread.
// The loaders and the streaming feeder that produce and consume it live with the sound mixer.

#include <cstdint>
#include <memory>
#include <vector>

namespace vosk_client {

struct AudioSourceDecoded {
    std::vector<float> samples; // interleaved by channel
    std::uint32_t channel_count = 0;
    std::uint32_t sample_rate = 0;
};

struct AudioSource {
    // The whole Ogg file; empty for WAV sources.
    std::shared_ptr<const std::vector<std::uint8_t>> raw_bytes;
    // Present for WAV sources.
    std::shared_ptr<const AudioSourceDecoded> decoded;
};

} // namespace vosk_client
