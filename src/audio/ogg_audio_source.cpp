#include "src/audio/ogg_audio_source.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "engine/asset/load_context.hpp"
#include "src/audio/vorbis_setup_check.hpp"
#include "vosk-file-readers/src/wav.hpp"

namespace vosk_client {

namespace {

// Frames asked of the decoder per call; it never returns more than one packet's worth.
constexpr int frames_per_read = 4096;

// A read and seek cursor over bytes that outlive it, for libvorbisfile's callbacks.
struct ByteCursor {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;

    static std::size_t read(void* out, std::size_t size, std::size_t count, void* self) {
        auto* c = static_cast<ByteCursor*>(self);
        if (size == 0) {
            return 0;
        }
        const std::size_t items = std::min(count, (c->bytes.size() - c->position) / size);
        if (items == 0) {
            return 0;
        }
        std::memcpy(out, c->bytes.data() + c->position, items * size);
        c->position += items * size;
        return items;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* c = static_cast<ByteCursor*>(self);
        const auto size = static_cast<ogg_int64_t>(c->bytes.size());
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(c->position)
                                                      : size;
        if (offset < -base || offset > size - base) {
            return -1;
        }
        c->position = static_cast<std::size_t>(base + offset);
        return 0;
    }
    static long tell(void* self) { return static_cast<long>(static_cast<ByteCursor*>(self)->position); }

    static constexpr ov_callbacks callbacks{&ByteCursor::read, &ByteCursor::seek, nullptr, &ByteCursor::tell};
};

std::string_view open_error_text(int code) {
    switch (code) {
    case OV_EREAD:
        return "read error";
    case OV_ENOTVORBIS:
        return "not Vorbis data";
    case OV_EVERSION:
        return "unsupported Vorbis version";
    case OV_EBADHEADER:
        return "invalid Vorbis header";
    default:
        return "internal decoder fault";
    }
}

vosk_core::Error open_error(int code) {
    return vosk_core::Error(fmt::format("Failed to open Ogg Vorbis stream: {}", open_error_text(code)));
}

class OggAudioSource final : public StreamingAudioSource {
public:
    explicit OggAudioSource(AudioSource source) : source_(std::move(source)), cursor_{source_.bytes()} {}
    OggAudioSource(const OggAudioSource&) = delete;
    OggAudioSource& operator=(const OggAudioSource&) = delete;
    ~OggAudioSource() override {
        if (open_) {
            ov_clear(&file_);
        }
    }

    vosk_core::Result<void> open() {
        VOSK_CHECK(check_vorbis_codebook_dimensions(source_.bytes()));
        const int result = ov_open_callbacks(&cursor_, &file_, nullptr, 0, ByteCursor::callbacks);
        if (result < 0) {
            return std::unexpected(open_error(result));
        }
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        channels_ = static_cast<std::uint32_t>(info->channels);
        rate_ = static_cast<std::uint32_t>(info->rate);
        if (info->rate <= 0 || rate_ > vosk_file_readers::WavFile::max_sample_rate) {
            return std::unexpected(vosk_core::Error(fmt::format("Unsupported Ogg Vorbis sample rate {}", info->rate)));
        }
        return {};
    }

    [[nodiscard]] std::uint32_t channel_count() const override { return channels_; }
    [[nodiscard]] std::uint32_t sample_rate() const override { return rate_; }
    // libvorbis zeroes a codebook it cannot build (lengths that do not form a code) when it first
    // sets up decoding and fails, yet a second attempt then succeeds with those zeroed books and
    // divides by their dimension: after such a failure this decoder never asks it again.
    void rewind() override {
        if (!broken_ && ov_pcm_seek(&file_, 0) < 0) {
            broken_ = true;
        }
    }

    std::span<const float> read_packet() override {
        if (broken_) {
            return {};
        }
        float** pcm = nullptr;
        int link = 0;
        // Packets without samples are skipped by the decoder itself.
        const long frames = ov_read_float(&file_, &pcm, frames_per_read, &link);
        if (frames < 0 && frames != OV_HOLE) {
            broken_ = true;
        }
        if (frames <= 0) {
            return {}; // the end, or an error (a hole, a bad link)
        }
        const vorbis_info* info = ov_info(&file_, link);
        if (info == nullptr || static_cast<std::uint32_t>(info->channels) != channels_ ||
            static_cast<std::uint32_t>(info->rate) != rate_) {
            return {}; // a chained link of another layout cannot go on in this voice
        }
        packet_.resize(static_cast<std::size_t>(frames) * channels_);
        for (long i = 0; i < frames; ++i) {
            for (std::uint32_t c = 0; c < channels_; ++c) {
                packet_[static_cast<std::size_t>(i) * channels_ + c] = pcm[c][i];
            }
        }
        return packet_;
    }

private:
    AudioSource source_;
    ByteCursor cursor_;
    OggVorbis_File file_{};
    bool open_ = false;
    bool broken_ = false;
    std::uint32_t channels_ = 0;
    std::uint32_t rate_ = 0;
    std::vector<float> packet_;
};

} // namespace

vosk_core::Result<std::unique_ptr<StreamingAudioSource>> open_ogg_streaming_source(const AudioSource& source) {
    auto ogg = std::make_unique<OggAudioSource>(source);
    VOSK_CHECK(ogg->open());
    return ogg;
}

vosk_core::Result<void> check_ogg_vorbis_headers(std::span<const std::uint8_t> bytes) {
    VOSK_CHECK(check_vorbis_codebook_dimensions(bytes));
    ByteCursor cursor{bytes};
    OggVorbis_File file{};
    const int result = ov_test_callbacks(&cursor, &file, nullptr, 0, ByteCursor::callbacks);
    if (result < 0) {
        return std::unexpected(open_error(result)); // the decoder has cleaned up after itself
    }
    // Codebooks are built only when decoding is set up; one that cannot be built fails here.
    vorbis_dsp_state dsp{};
    const bool decodable = vorbis_synthesis_init(&dsp, ov_info(&file, -1)) == 0;
    if (decodable) {
        vorbis_dsp_clear(&dsp); // a failed set-up has cleared itself
    }
    ov_clear(&file);
    if (!decodable) {
        return std::unexpected(open_error(OV_EBADHEADER));
    }
    return {};
}

vosk_core::Result<void> OggLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const {
    VOSK_CHECK(check_ogg_vorbis_headers(bytes));
    context.set_default(AudioSource{std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()),
                                    nullptr, &open_ogg_streaming_source});
    return {};
}

} // namespace vosk_client
