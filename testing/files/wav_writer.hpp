#pragma once

// WAV fixtures: a format chunk (plain or extensible) and a data chunk of samples given as stored
// integers or floats, with options that damage or reshape the file.

#include <cstdint>
#include <optional>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct WavFixture {
    std::uint16_t format_tag = 1; // 1 integer PCM, 3 IEEE float
    std::uint16_t channel_count = 1;
    std::uint32_t sample_rate = 44100;
    std::uint16_t bits_per_sample = 16;
    // Stored values for integer formats (8-bit: the unsigned byte), written little-endian in
    // bits_per_sample bits; ignored for float.
    std::vector<std::int64_t> integer_samples;
    std::vector<float> float_samples;
};

struct WavWriteOptions {
    bool extensible = false;          // format tag 0xFFFE with the tag in the sub-format GUID
    bool chunk_before_format = false; // an odd-sized "LIST" chunk (with its pad byte) first
    bool data_before_format = false;
    std::optional<std::uint32_t> data_size = std::nullopt;   // the stored data size instead of the true one
    std::optional<std::uint32_t> format_size = std::nullopt; // the stored format chunk size (cut or padded)
};

[[nodiscard]] Bytes write_wav(const WavFixture& wav, const WavWriteOptions& options = {});

// Samples in [-1, 1] stored in the given layout: integers scaled by 2^(bits-1) - 1 (8-bit offset
// by 128), floats as they are.
[[nodiscard]] WavFixture wav_from_samples(const std::vector<float>& interleaved, std::uint16_t channel_count,
                                          std::uint32_t sample_rate, std::uint16_t format_tag,
                                          std::uint16_t bits_per_sample);

} // namespace vosk_testing_files
