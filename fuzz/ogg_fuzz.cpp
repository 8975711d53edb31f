// The Ogg Vorbis path over arbitrary bytes: the loader's header check, then a decoder that reads
// every packet, starts over and reads a few more, as a repeating sound would. The input's page
// checksums are set right first: the container drops a page whose checksum is wrong, so nearly
// every mutation would otherwise stop there and never reach the Vorbis decoder.

#include "fuzz/fuzz_target.hpp"
#include "src/audio/ogg_audio_source.hpp"
#include "testing/files/ogg_writer.hpp"

// libvorbisfile 1.3.7 leaks the serial-number list of a chained stream's next link (a few bytes)
// when that link's headers fail to read while the stream is opened; the open then fails cleanly
// and the decoder is never made. Left out of the leak check of this program only: the audio
// tests, which open and close valid streams, still find a decoder left without its `ov_clear`.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(data, data + size);
    vosk_testing_files::repair_ogg_page_checksums(*bytes);
    (void)vosk_client::check_ogg_vorbis_headers(*bytes);
    const vosk_client::AudioSource source{std::move(bytes), nullptr, &vosk_client::open_ogg_streaming_source};
    auto decoder = source.create_streaming_source();
    if (!decoder) {
        return 0;
    }
    while (!(*decoder)->read_packet().empty()) {
    }
    (*decoder)->rewind();
    for (int i = 0; i < 4 && !(*decoder)->read_packet().empty(); ++i) {
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_testing_files::sine_tone;
    using vosk_testing_files::write_ogg_vorbis;
    return {
        write_ogg_vorbis({sine_tone(1, 8000, 0.05, 440.0, 0.5f), 1, 8000}),
        write_ogg_vorbis({sine_tone(2, 11025, 0.03, 300.0, 0.5f), 2, 11025}),
        write_ogg_vorbis({{}, 1, 8000}),
    };
}
