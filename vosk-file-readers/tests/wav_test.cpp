/*
 * Checks WavFile::read against WAV bytes built in memory. A WavFixture describes format and
 * samples, write_wav turns it into bytes, with options that bend the chunk layout, and read_wav
 * parses them back. The tests cover scaling to float, layouts that must give the same result,
 * incomplete frames and the exact message for each kind of bad file.
 */
#include "vosk-file-readers/src/wav.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "testing/files/wav_writer.hpp"

namespace {

using vosk_file_readers::VoskFileReader;
using vosk_file_readers::WavFile;
using vosk_file_readers::WavFormat;
using vosk_file_readers::WavSampleFormat;
using vosk_testing_files::Bytes;
using vosk_testing_files::WavFixture;
using vosk_testing_files::WavWriteOptions;
using vosk_testing_files::write_wav;

// Callers often pass a temporary that is gone after the statement, so neither the samples nor the
// error may refer to the bytes.
vosk_core::Result<WavFile> read_wav(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return WavFile::read(reader, {});
}

// Format tag 1 marks integer samples. Values are given as stored, so 8-bit ones are unsigned and
// run from 0 to 255, with silence at 128.
WavFixture integer_wav(std::uint16_t bits, std::vector<std::int64_t> samples, std::uint16_t channels = 1) {
    return WavFixture{1, channels, 22050, bits, std::move(samples), {}};
}

TEST(WavFile, integer_samples_are_divided_by_the_largest_positive_value) {
    struct Case {
        std::uint16_t bits;
        std::int64_t stored;
        float expected;
    };
    // The divisor is the largest positive value, so the lowest one lands just below -1: -32768 /
    // 32767 is about -1.0000305. For 8 bits 128 is taken off first: 255 gives 127 / 127 = 1 and 0
    // gives -128 / 127. The 24-bit -1 needs its sign extended, or it would read as 16777215. At 32
    // bits the excess is too small for a float, which leaves exactly -1.
    const Case cases[] = {
        {16, 32767, 1.0f},
        {16, -32768, -32768.0f / 32767.0f},
        {16, 0, 0.0f},
        {24, 8388607, 1.0f},
        {24, -8388608, -8388608.0f / 8388607.0f},
        {24, -1, -1.0f / 8388607.0f},
        {8, 255, 1.0f},
        {8, 128, 0.0f},
        {8, 0, -128.0f / 127.0f},
        {32, 2147483647, 1.0f},
        {32, -2147483648LL, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, stored " << c.stored);
        const auto wav = read_wav(write_wav(integer_wav(c.bits, {c.stored})));
        ASSERT_TRUE(wav) << wav.error().message();
        ASSERT_EQ(wav->samples.size(), 1u);
        EXPECT_FLOAT_EQ(wav->samples[0], c.expected);
    }
    // Written out as decimals, so these two do not depend on the same division as the table above.
    EXPECT_NEAR(read_wav(write_wav(integer_wav(16, {-32768})))->samples[0], -1.0000305f, 1e-7f);
    EXPECT_NEAR(read_wav(write_wav(integer_wav(8, {0})))->samples[0], -1.007874f, 1e-6f);
}

TEST(WavFile, float_samples_keep_their_values_and_non_finite_ones_become_zero) {
    const float inf = std::numeric_limits<float>::infinity();
    // Six values over two channels make three whole frames. Values outside -1 to 1 must come back
    // unclamped, and a NaN left in place would fail the vector comparison below, since NaN never
    // equals itself.
    WavFixture wav{3, 2, 48000, 32, {}, {0.25f, -1.5f, 1e-30f, 3.0f, inf, std::nanf("")}};
    const auto read_back = read_wav(write_wav(wav));
    ASSERT_TRUE(read_back) << read_back.error().message();
    EXPECT_EQ(read_back->format, (WavFormat{WavSampleFormat::Float, 2, 48000, 32}));
    EXPECT_EQ(read_back->samples, (std::vector<float>{0.25f, -1.5f, 1e-30f, 3.0f, 0.0f, 0.0f}));
}

TEST(WavFile, layouts_and_chunk_orders_that_read_the_same) {
    const WavFixture wav = integer_wav(16, {100, -100, 200, -200, 300, -300}, 3);
    const auto plain = read_wav(write_wav(wav));
    ASSERT_TRUE(plain) << plain.error().message();
    EXPECT_EQ(plain->format, (WavFormat{WavSampleFormat::Integer, 3, 22050, 16}));
    // Counts single samples, not frames: two frames of three channels.
    EXPECT_EQ(plain->samples.size(), 6u);
    const WavWriteOptions variants[] = {
        {.extensible = true},
        {.chunk_before_format = true},
        {.format_size = 18}, // a plain format chunk with an empty extension size
    };
    for (const WavWriteOptions& options : variants) {
        const auto other = read_wav(write_wav(wav, options));
        ASSERT_TRUE(other) << other.error().message();
        EXPECT_EQ(*other, *plain);
    }
}

TEST(WavFile, a_trailing_partial_frame_is_dropped) {
    // Five 16-bit samples are 10 bytes and a stereo frame takes 4, so two frames, or four samples,
    // remain.
    const auto wav = read_wav(write_wav(integer_wav(16, {1, 2, 3, 4, 5}, 2)));
    ASSERT_TRUE(wav) << wav.error().message();
    EXPECT_EQ(wav->samples.size(), 4u);
    // One 24-bit sample is 3 bytes, half a stereo frame. No whole frame is left, which still
    // counts as a successful read with no samples.
    const auto nothing = read_wav(write_wav(integer_wav(24, {1}, 2)));
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->samples.empty());
}

TEST(WavFile, bad_files_fail_with_their_reason) {
    const WavFixture good = integer_wav(16, {1, 2, 3, 4});
    // Each case starts from a fresh copy of the good fixture, so only the given change or option
    // can cause the failure.
    auto with = [&](auto change, WavWriteOptions options = {}) {
        WavFixture wav = good;
        change(wav);
        return write_wav(wav, options);
    };
    auto same = [](WavFixture&) {};
    Bytes not_riff = write_wav(good);
    not_riff[0] = 'X';
    // The chunk still declares its full size while its last byte is missing.
    Bytes cut = write_wav(good);
    cut.resize(cut.size() - 1);
    struct Case {
        Bytes bytes;
        std::string message;
    };
    // Both oversized data sizes must end in a read error, although 0xFFFFFFFF would wrap to 0 if
    // one were added in 32 bits. Setting only the tag to 3 keeps the fixture's 16 bits, hence the
    // complaint about float bits 16.
    const Case cases[] = {
        {not_riff, "Not a RIFF WAVE file"},
        {Bytes{'R', 'I', 'F', 'F'}, "Not a RIFF WAVE file"},
        {cut, "Failed to read enough bytes."},
        {with(same, {.data_size = 0x7FFFFFFF}), "Failed to read enough bytes."},
        {with(same, {.data_size = 0xFFFFFFFF}), "Failed to read enough bytes."},
        {with(same, {.data_before_format = true}), "Missing fmt chunk"},
        {with(same, {.format_size = 14}), "Failed to read enough bytes."},
        {with(same, {.extensible = true, .format_size = 30}), "Failed to read enough bytes."},
        {with([](WavFixture& w) { w.format_tag = 2; }), "Unsupported WAV format tag 2"},
        {with([](WavFixture& w) { w.format_tag = 2; }, {.extensible = true}), "Unsupported WAV format tag 2"},
        {with([](WavFixture& w) { w.bits_per_sample = 1; }), "Unsupported WAV sample format: integer bits 1"},
        {with([](WavFixture& w) { w.bits_per_sample = 12; }), "Unsupported WAV sample format: integer bits 12"},
        {with([](WavFixture& w) { w.bits_per_sample = 0; }), "Unsupported WAV sample format: integer bits 0"},
        {with([](WavFixture& w) { w.format_tag = 3; }), "Unsupported WAV sample format: float bits 16"},
        {with([](WavFixture& w) { w.format_tag = 3, w.bits_per_sample = 64; }),
         "Unsupported WAV sample format: float bits 64"},
        {with([](WavFixture& w) { w.channel_count = 0; }), "Unsupported WAV channel count 0"},
        {with([](WavFixture& w) { w.sample_rate = 0; }), "Unsupported WAV sample rate 0"},
        {with([](WavFixture& w) { w.sample_rate = 4'000'000'000u; }), "Unsupported WAV sample rate 4000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto wav = read_wav(c.bytes);
        ASSERT_FALSE(wav);
        EXPECT_EQ(wav.error().message(), c.message);
    }
    Bytes header_only = write_wav(good);
    // The cut falls exactly between two chunks, so the reader sees a clean end of file and reports
    // the absent chunk, not a short read.
    header_only.resize(12 + 8 + 16); // RIFF header and the format chunk, no data chunk
    EXPECT_EQ(read_wav(header_only).error().message(), "Missing data chunk");
}

} // namespace
