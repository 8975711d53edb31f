/*
 * Turns a WAV byte stream into interleaved float samples in one pass. WavFile::read checks the
 * twelve-byte RIFF header, then walks the chunks in file order, and a format chunk has to be
 * accepted before the data chunk can be decoded. The format check is what makes decoding possible:
 * it admits just the bit depths and channel counts for which the sample size and the frame size
 * are non-zero. Chunk bodies are views into the reader's bytes, and the samples are copied out of
 * them.
 */
#include "vosk-file-readers/src/wav.hpp"

#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace vosk_file_readers {

namespace {

constexpr std::uint16_t tag_pcm = 1;
constexpr std::uint16_t tag_float = 3;
constexpr std::uint16_t tag_extensible = 0xFFFE;
constexpr std::size_t format_min_size = 16;
constexpr std::size_t extensible_min_size = 40; // cbSize, valid bits, channel mask, sub-format GUID

vosk_core::Error error(std::string message) {
    return vosk_core::Error(std::move(message));
}

struct Chunk {
    std::string_view id;
    ByteView body;
};

// The next chunk; its body must lie inside the file. Bodies of odd size are followed by a pad byte.
vosk_core::Result<Chunk> read_chunk(VoskFileReader& reader) {
    VOSK_TRY(const ByteView id, reader.read_fixed_length_bytes(4));
    VOSK_TRY(const std::uint32_t size, reader.read_u32());
    // The declared size is tested even for chunks that will be skipped: a size of 100 with 60
    // bytes left ends the read with an error.
    if (size > reader.remaining()) {
        return std::unexpected(error("Failed to read enough bytes."));
    }
    VOSK_TRY(const ByteView body, reader.read_fixed_length_bytes(size));
    // A missing pad byte at the very end of the file is tolerated, so an odd-sized last chunk
    // still reads.
    if (size % 2 != 0 && reader.remaining() > 0) {
        reader.position += 1;
    }
    // Both members point into the file's bytes, so a Chunk must not outlive them.
    return Chunk{std::string_view(reinterpret_cast<const char*>(id.data()), 4), body};
}

vosk_core::Result<WavFormat> read_format(ByteView body) {
    VoskFileReader reader(body);
    // This one test covers the unchecked dereferences below: the fields take 2 + 2 + 4 + 6 + 2 =
    // 16 bytes.
    if (body.size() < format_min_size) {
        return std::unexpected(error("Failed to read enough bytes."));
    }
    std::uint16_t tag = *reader.read_u16();
    WavFormat format;
    format.channel_count = *reader.read_u16();
    format.sample_rate = *reader.read_u32();
    reader.position += 6; // byte rate and block align follow from the rest
    format.bits_per_sample = *reader.read_u16();
    if (tag == tag_extensible) {
        if (body.size() < extensible_min_size) {
            return std::unexpected(error("Failed to read enough bytes."));
        }
        // Offset 24 is the 16 plain bytes, then cbSize (2), valid bits (2) and channel mask (4).
        // The 16-byte GUID from there ends at 40, the minimum tested above.
        reader.position = 24; // the sub-format GUID begins with the plain tag
        tag = *reader.read_u16();
    }
    if (tag != tag_pcm && tag != tag_float) {
        return std::unexpected(error(fmt::format("Unsupported WAV format tag {}", tag)));
    }
    format.sample_format = tag == tag_pcm ? WavSampleFormat::Integer : WavSampleFormat::Float;
    const std::uint16_t bits = format.bits_per_sample;
    const bool integer_ok = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // The conditional picks the rule by format: integers may have four widths, floats just 32
    // bits. A 64-bit float file is therefore refused here.
    if (format.sample_format == WavSampleFormat::Integer ? !integer_ok : bits != 32) {
        return std::unexpected(error(
            fmt::format("Unsupported WAV sample format: {} bits {}", tag == tag_pcm ? "integer" : "float", bits)));
    }
    // Zero channels would make the frame size zero, and decode_samples divides by it.
    if (format.channel_count == 0) {
        return std::unexpected(error("Unsupported WAV channel count 0"));
    }
    if (format.sample_rate == 0 || format.sample_rate > WavFile::max_sample_rate) {
        return std::unexpected(error(fmt::format("Unsupported WAV sample rate {}", format.sample_rate)));
    }
    return format;
}

// Full positive scale maps to 1, while the most negative value lands slightly below -1: for 8 bits
// the divisor is 127, so byte 255 gives 127/127 = 1 and byte 0 gives -128/127, about -1.008.
float integer_sample(const std::uint8_t* p, std::uint16_t bits) noexcept {
    // 2^(bits-1) - 1, converted to float as an unsigned 32-bit value.
    const auto divisor = static_cast<float>(static_cast<std::uint32_t>((std::uint64_t{1} << (bits - 1)) - 1));
    std::int32_t value = 0;
    switch (bits) {
    case 8:
        value = static_cast<std::int32_t>(p[0]) - 128;
        break;
    case 16:
        // The cast through int16_t restores the sign: bytes 00 80 form 0x8000, which becomes
        // -32768.
        value = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        break;
    case 24:
        // The three bytes fill the top of the word so that the arithmetic shift back copies the
        // sign bit down: FF FF FF becomes 0xFFFFFF00, or -256, and then -1.
        value = static_cast<std::int32_t>(std::uint32_t{p[0]} << 8 | std::uint32_t{p[1]} << 16 |
                                          std::uint32_t{p[2]} << 24) >>
                8;
        break;
    default:
        std::memcpy(&value, p, sizeof value);
        break;
    }
    return static_cast<float>(value) / divisor;
}

float float_sample(const std::uint8_t* p) noexcept {
    float value = 0.0f;
    std::memcpy(&value, p, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

std::vector<float> decode_samples(const WavFormat& format, ByteView data) {
    const std::size_t bytes_per_sample = format.bits_per_sample / 8u;
    const std::size_t frame_size = bytes_per_sample * format.channel_count;
    // Dividing first rounds down to whole frames: 10 bytes of 16-bit stereo hold 10 / 4 = 2
    // frames, so 4 samples, and the last 2 bytes are left out.
    const std::size_t count = data.size() / frame_size * format.channel_count;
    std::vector<float> samples(count);
    const std::uint8_t* p = data.data();
    for (std::size_t i = 0; i < count; ++i, p += bytes_per_sample) {
        samples[i] = format.sample_format == WavSampleFormat::Float ? float_sample(p)
                                                                    : integer_sample(p, format.bits_per_sample);
    }
    return samples;
}

} // namespace

vosk_core::Result<WavFile> WavFile::read(VoskFileReader& reader, const ReadOptions&) {
    // The three results are tested together, so a file too short for the header gets the same
    // message as one with the wrong tags. The RIFF size has to be present, but its value does not
    // limit the chunk walk.
    const auto riff = reader.read_fixed_length_bytes(4);
    const auto riff_size = reader.read_u32();
    const auto wave = reader.read_fixed_length_bytes(4);
    if (!riff || !riff_size || !wave || std::memcmp(riff->data(), "RIFF", 4) != 0 ||
        std::memcmp(wave->data(), "WAVE", 4) != 0) {
        return std::unexpected(error("Not a RIFF WAVE file"));
    }
    std::optional<WavFormat> format;
    while (reader.remaining() > 0) {
        VOSK_TRY(const Chunk chunk, read_chunk(reader));
        if (chunk.id == "fmt ") {
            // A second format chunk ahead of the data replaces the first.
            VOSK_TRY(format, read_format(chunk.body));
        } else if (chunk.id == "data") {
            if (!format) {
                return std::unexpected(error("Missing fmt chunk"));
            }
            // The first data chunk ends the walk.
            return WavFile{*format, decode_samples(*format, chunk.body)};
        }
    }
    return std::unexpected(error(format ? "Missing data chunk" : "Missing fmt chunk"));
}

} // namespace vosk_file_readers
