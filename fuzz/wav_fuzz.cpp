// The WAV reader over arbitrary bytes; seeds in every accepted layout and chunk order.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"
#include "vosk-file-readers/src/wav.hpp"

// Runs the WAV reader once over the input and drops the result, so a refused file counts as a
// normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::WavFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_testing_files::wav_from_samples;
    using vosk_testing_files::write_wav;
    const std::vector<float> tone = vosk_testing_files::sine_tone(2, 8000, 0.002, 440.0, 0.5f);
    std::vector<std::vector<std::uint8_t>> seeds;
    // One tone in four sample widths, all with format code 1, which is integer PCM in WAV.
    for (std::uint16_t bits : {8, 16, 24, 32}) {
        seeds.push_back(write_wav(wav_from_samples(tone, 2, 8000, 1, bits)));
    }
    // Format code 3 is floating-point samples, here with the extensible form of the header.
    seeds.push_back(write_wav(wav_from_samples(tone, 1, 8000, 3, 32), {.extensible = true}));
    seeds.push_back(write_wav(wav_from_samples(tone, 2, 8000, 1, 16), {.chunk_before_format = true}));
    // A format chunk of 18 bytes is the basic 16 followed by a two-byte extension size.
    seeds.push_back(write_wav(wav_from_samples(tone, 1, 8000, 1, 24), {.format_size = 18}));
    return seeds;
}
