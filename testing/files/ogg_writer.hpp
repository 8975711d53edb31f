#pragma once

// Ogg Vorbis fixtures encoded with libvorbisenc, and the test tones both sound writers are fed.
// Encoding is deterministic: the same samples give the same bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct OggVorbisFixture {
    std::vector<float> samples; // interleaved by channel, in [-1, 1]
    std::uint16_t channel_count = 1;
    std::uint32_t sample_rate = 44100;
    float quality = 0.3f; // libvorbisenc's VBR quality, -0.1 to 1
    std::uint32_t serial = 1;
};

// A single-link Ogg Vorbis file; an empty `samples` gives headers and an end-of-stream page only.
[[nodiscard]] Bytes write_ogg_vorbis(const OggVorbisFixture& ogg);

// Sets the checksum of every whole page in `bytes` (found by its capture pattern, as a reader finds
// it) to the one its header and body give, so that a damaged copy of a stream still reaches the
// Vorbis decoder behind the container. Returns the number of pages it visited.
std::size_t repair_ogg_page_checksums(std::span<std::uint8_t> bytes);

// `seconds` of a sine at `frequency` Hz and `amplitude`, interleaved; channel c is multiplied by
// `channel_gains[c]` (1 when missing).
[[nodiscard]] std::vector<float> sine_tone(std::uint16_t channel_count, std::uint32_t sample_rate, double seconds,
                                           double frequency, float amplitude,
                                           const std::vector<float>& channel_gains = {});

} // namespace vosk_testing_files
