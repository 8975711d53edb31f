/*
 * Encodes float samples to an Ogg Vorbis stream in memory, generates test tones, and recomputes
 * page checksums in existing Ogg bytes. Encoding runs in a fixed order: the header packets, then
 * blocks of samples, then a zero-length write that marks the end and releases the last packets.
 * Samples pass through the Vorbis analysis into packets, the Ogg stream groups these into pages,
 * and the pages are appended to one output buffer.
 */
#include "testing/files/ogg_writer.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace vosk_testing_files {

namespace {

constexpr int block_frames = 1024;

// Owns the libvorbis and libogg states for one stream. The states point to one another, so a
// copied or moved encoder would refer to the old object; copying is therefore deleted.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    ByteWriter out;

    // The order matters: the encoder settings must be in info before the analysis state is built
    // on it, and the block in turn needs that analysis state.
    explicit Encoder(const OggVorbisFixture& ogg) {
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, ogg.channel_count, static_cast<long>(ogg.sample_rate), ogg.quality);
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, static_cast<int>(ogg.serial));
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() {
        // Cleared in reverse order of set-up, with info last because the analysis state refers to
        // it.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // Copies header and body at once, because the page only points into memory of the stream that
    // later calls reuse.
    void page(const ogg_page& page) {
        out.bytes(std::span<const std::uint8_t>(page.header, static_cast<std::size_t>(page.header_len)));
        out.bytes(std::span<const std::uint8_t>(page.body, static_cast<std::size_t>(page.body_len)));
    }

    void headers() {
        ogg_packet id{}, comments{}, setup{};
        vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &setup);
        ogg_stream_packetin(&stream, &id);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &setup);
        ogg_page p{};
        // Flushing forces out unfilled pages too, so the audio packets begin on a fresh page, as
        // Vorbis in Ogg requires.
        while (ogg_stream_flush(&stream, &p) != 0) {
            page(p);
        }
    }

    // Encodes what the analysis has buffered; pages go out as they fill.
    void drain() {
        ogg_packet packet{};
        ogg_page p{};
        // One write may complete no block or several, so each stage is emptied in turn: blocks,
        // then their packets, then full pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &p) != 0) {
                    page(p);
                }
            }
        }
        // Forces out what is left in a partly filled page, so no packet stays behind in the stream
        // when a drain ends.
        while (ogg_stream_flush(&stream, &p) != 0) {
            page(p);
        }
    }

    // Vorbis wants one array per channel, so the frames are split up: with two channels, sample 5
    // is frame 2 of channel 1. The frame count must be above zero, as zero would signal the end of
    // the stream.
    void write(const float* interleaved, int frames, int channels) {
        float** buffer = vorbis_analysis_buffer(&dsp, frames);
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                buffer[c][i] = interleaved[static_cast<std::ptrdiff_t>(i) * channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, frames);
        drain();
    }
};

} // namespace

Bytes write_ogg_vorbis(const OggVorbisFixture& ogg) {
    Encoder encoder(ogg);
    encoder.headers();
    const int channels = ogg.channel_count;
    // Whole frames only: 7 samples in two channels make 3 frames and the last sample is dropped.
    // The channel count must not be zero.
    const auto frames = static_cast<int>(ogg.samples.size() / static_cast<std::size_t>(channels));
    for (int done = 0; done < frames; done += block_frames) {
        // The last block takes the remainder, so 2500 frames are written as 1024, 1024 and 452.
        const int n = std::min(block_frames, frames - done);
        encoder.write(ogg.samples.data() + static_cast<std::ptrdiff_t>(done) * channels, n, channels);
    }
    vorbis_analysis_wrote(&encoder.dsp, 0);
    encoder.drain();
    return encoder.out.take();
}

// Rewrites the checksums in place and returns how many whole pages were found. Bytes that do not
// start a page are stepped over one at a time.
std::size_t repair_ogg_page_checksums(std::span<std::uint8_t> bytes) {
    constexpr std::size_t fixed_header = 27; // up to and including the segment count
    constexpr std::uint8_t capture[4] = {'O', 'g', 'g', 'S'};
    std::size_t pages = 0;
    std::size_t at = 0;
    while (at + fixed_header <= bytes.size()) {
        if (!std::equal(std::begin(capture), std::end(capture), bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
            ++at;
            continue;
        }
        // Byte 26 holds the number of segments, and the segment table has one length byte for
        // each. The body size is their sum: 255, 255 and 10 make 520 bytes.
        const std::size_t header = fixed_header + bytes[at + 26];
        std::size_t body = 0;
        for (std::size_t i = fixed_header; i < header && at + i < bytes.size(); ++i) {
            body += bytes[at + i];
        }
        if (at + header + body > bytes.size()) {
            ++at; // cut short: a later capture pattern may still start a page
            continue;
        }
        ogg_page page{bytes.data() + at, static_cast<long>(header), bytes.data() + at + header,
                      static_cast<long>(body)};
        ogg_page_checksum_set(&page);
        ++pages;
        // Jumps over the whole page, so a capture pattern inside its body is not taken for another
        // page.
        at += header + body;
    }
    return pages;
}

std::vector<float> sine_tone(std::uint16_t channel_count, std::uint32_t sample_rate, double seconds, double frequency,
                             float amplitude, const std::vector<float>& channel_gains) {
    // Rounds down to whole frames; a length shorter than one frame gives an empty result.
    const auto frames = static_cast<std::size_t>(seconds * sample_rate);
    std::vector<float> out;
    out.reserve(frames * channel_count);
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sample_rate;
        const float s = amplitude * static_cast<float>(std::sin(phase));
        for (std::size_t c = 0; c < channel_count; ++c) {
            // Channels without a gain of their own get the tone at full amplitude, so an empty
            // list makes all channels alike.
            out.push_back(c < channel_gains.size() ? s * channel_gains[c] : s);
        }
    }
    return out;
}

} // namespace vosk_testing_files
