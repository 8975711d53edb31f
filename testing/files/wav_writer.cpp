/*
 * Builds a RIFF WAVE file from a fixture and converts float samples into such fixtures. write_wav
 * makes the format and data bodies first, then wraps each with chunk in the order the options ask
 * for. format_tag 3 selects float_samples; other tags use integer_samples, so the list that
 * matches the tag must be the one filled.
 */
#include "testing/files/wav_writer.hpp"

#include <algorithm>
#include <cmath>

namespace vosk_testing_files {

namespace {

Bytes format_body(const WavFixture& wav, const WavWriteOptions& options) {
    // Bytes per frame across channels: 2 channels of 16 bits give 4, so 44100 Hz makes 176400
    // bytes a second.
    const std::uint16_t block_align = static_cast<std::uint16_t>(wav.channel_count * wav.bits_per_sample / 8);
    ByteWriter w;
    w.u16(options.extensible ? 0xFFFE : wav.format_tag)
        .u16(wav.channel_count)
        .u32(wav.sample_rate)
        .u32(wav.sample_rate * block_align)
        .u16(block_align)
        .u16(wav.bits_per_sample);
    // The real tag moves to the sub-format, as 0xFFFE takes its place above. The 22 counted bytes
    // are 2 + 4 + 16, making the body 40.
    if (options.extensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID (tag, then a fixed tail).
        w.u16(22).u16(wav.bits_per_sample).u32(0).u16(wav.format_tag);
        w.bytes(Bytes{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    Bytes body = w.take();
    if (options.format_size) {
        body.resize(*options.format_size, 0);
    }
    return body;
}

Bytes data_body(const WavFixture& wav) {
    ByteWriter w;
    if (wav.format_tag == 3) {
        for (float s : wav.float_samples) {
            w.f32(s);
        }
        return w.take();
    }
    const int bytes = wav.bits_per_sample / 8;
    for (std::int64_t s : wav.integer_samples) {
        for (int b = 0; b < bytes; ++b) {
            // Low byte first: -2 at 16 bits gives FE FF.
            w.u8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(s) >> (8 * b)));
        }
    }
    return w.take();
}

void chunk(ByteWriter& w, std::string_view id, const Bytes& body, std::optional<std::uint32_t> stored_size = {}) {
    w.bytes(id).u32(stored_size.value_or(static_cast<std::uint32_t>(body.size()))).bytes(body);
    // Chunks start on even offsets; the pad byte is not counted in the stored size.
    if (body.size() % 2 != 0) {
        w.u8(0);
    }
}

} // namespace

Bytes write_wav(const WavFixture& wav, const WavWriteOptions& options) {
    ByteWriter w;
    w.bytes("RIFF").u32(0).bytes("WAVE");
    if (options.chunk_before_format) {
        chunk(w, "LIST", Bytes{'I', 'N', 'F'});
    }
    const Bytes format = format_body(wav, options);
    const Bytes data = data_body(wav);
    if (options.data_before_format) {
        chunk(w, "data", data, options.data_size);
        chunk(w, "fmt ", format);
    } else {
        chunk(w, "fmt ", format);
        chunk(w, "data", data, options.data_size);
    }
    // The RIFF size leaves out the 8 bytes of its own ID and size field.
    w.patch_u32(4, static_cast<std::uint32_t>(w.size() - 8));
    return w.take();
}

WavFixture wav_from_samples(const std::vector<float>& interleaved, std::uint16_t channel_count,
                            std::uint32_t sample_rate, std::uint16_t format_tag, std::uint16_t bits_per_sample) {
    WavFixture wav{format_tag, channel_count, sample_rate, bits_per_sample, {}, {}};
    if (format_tag == 3) {
        wav.float_samples = interleaved;
        return wav;
    }
    // Full scale is 32767 at 16 bits, so 0.5 gives 16384 after rounding. Eight-bit samples are
    // unsigned and centred on 128: -1 becomes 1 and 1 becomes 255.
    const double scale = std::ldexp(1.0, bits_per_sample - 1) - 1.0;
    wav.integer_samples.reserve(interleaved.size());
    for (float s : interleaved) {
        const auto v = static_cast<std::int64_t>(std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * scale));
        wav.integer_samples.push_back(bits_per_sample == 8 ? v + 128 : v);
    }
    return wav;
}

} // namespace vosk_testing_files
