// The Ogg Vorbis path over arbitrary bytes: the loader's header check, then a decoder that reads
// every packet, starts over and reads a few more, as a repeating sound would.
// The container drops any page whose checksum is wrong, so nearly every mutation stops before the
// Vorbis decoder. vosk_testing_files::repair_ogg_page_checksums lets mutations through; it is not
// applied yet because, applied, the damaged seeds already crash libvorbis (an integer division by
// a phrasebook dimension of 0 in residue decoding): the loader must refuse such setup headers first.

#include "fuzz/fuzz_target.hpp"
#include "src/audio/ogg_audio_source.hpp"
#include "testing/files/ogg_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vosk_client::check_ogg_vorbis_headers(std::span<const std::uint8_t>(data, size));
    const vosk_client::AudioSource source{std::make_shared<const std::vector<std::uint8_t>>(data, data + size), nullptr,
                                          &vosk_client::open_ogg_streaming_source};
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
