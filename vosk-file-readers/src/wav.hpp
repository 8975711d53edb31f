#pragma once

// WAV (RIFF WAVE) sound files, decoded whole into 32-bit float samples. Accepted: integer PCM of
// 8, 16, 24 or 32 bits and IEEE float of 32 bits, plain or in the extensible format chunk, any
// channel count from 1, sample rates from 1 to `max_sample_rate`. Chunks other than "fmt " and
// "data" are skipped; bytes after the data chunk are not looked at.

#include <cstdint>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

enum class WavSampleFormat : std::uint8_t { Integer, Float };

struct WavFormat {
    WavSampleFormat sample_format = WavSampleFormat::Integer;
    std::uint16_t channel_count = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t bits_per_sample = 0;

    friend bool operator==(const WavFormat&, const WavFormat&) = default;
};

// Immutable after reading; safe to share read-only between threads.
struct WavFile {
    using ReadOptions = NoReadOptions;

    // Above this a voice's queue (half a second of frames) would be an unreasonable allocation.
    static constexpr std::uint32_t max_sample_rate = 768'000;

    WavFormat format;
    // Interleaved by channel, whole frames only (a trailing partial frame is dropped). Integer
    // samples are divided by 2^(bits-1) - 1, 8-bit ones taken as unsigned with 128 subtracted;
    // float samples are kept as stored, except non-finite ones, which become 0.
    std::vector<float> samples;

    // Fails with "Not a RIFF WAVE file", "Missing fmt chunk", "Unsupported WAV format tag {}",
    // "Unsupported WAV sample format: {} bits {}", "Unsupported WAV channel count 0",
    // "Unsupported WAV sample rate {}", "Missing data chunk" or, for a data chunk longer than the
    // file, "Failed to read enough bytes."; never gives a partial record.
    [[nodiscard]] static vosk_core::Result<WavFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const WavFile&, const WavFile&) = default;
};

static_assert(VoskFile<WavFile>);

} // namespace vosk_file_readers
