/*
 * Encodes a sine tone in each of six layouts and hands the results to the sound-table rows in
 * turn. sample_sound_path and add_sound_files both pick the layout as row modulo the number of
 * layouts, which keeps a file's extension in step with its contents.
 */
#include "testing/sample_data/sound_files.hpp"

#include <array>
#include <vector>

#include <fmt/format.h>

#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"

namespace vosk_testing_sample_data {

namespace {

using vosk_testing_files::Bytes;
using vosk_testing_files::sine_tone;

// For Ogg layouts encode reads only the channels, rate and frequency; the WAV fields stay zero.
struct SoundLayout {
    bool ogg;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t format_tag; // WAV: 1 integer, 3 float
    std::uint16_t bits;
    bool extensible;
    double frequency;
};

constexpr double sound_seconds = 0.1;

// The order decides which row gets what: row 1 takes the second entry, a 16-bit WAV, and row 6
// wraps to the first, an Ogg.
constexpr std::array<SoundLayout, 6> layouts = {{
    {true, 1, 22050, 0, 0, false, 440.0},
    {false, 1, 22050, 1, 16, false, 523.25},
    {false, 1, 11025, 1, 8, false, 587.33},
    {false, 2, 44100, 1, 24, false, 659.25},
    {false, 2, 48000, 3, 32, true, 698.46},
    {true, 2, 44100, 0, 0, false, 783.99},
}};

Bytes encode(const SoundLayout& layout, double seconds) {
    // Stereo layouts carry the tone louder on the left, so a wrong channel order is audible.
    const std::vector<float> tone =
        sine_tone(layout.channels, layout.rate, seconds, layout.frequency, 0.4f, {1.0f, 0.5f});
    if (layout.ogg) {
        return vosk_testing_files::write_ogg_vorbis({tone, layout.channels, layout.rate});
    }
    return vosk_testing_files::write_wav(
        vosk_testing_files::wav_from_samples(tone, layout.channels, layout.rate, layout.format_tag, layout.bits),
        {.extensible = layout.extensible});
}

} // namespace

std::string sample_sound_path(std::size_t row) {
    return fmt::format("3DDATA/SOUND/SAMPLE_{:03}.{}", row, layouts[row % layouts.size()].ogg ? "OGG" : "WAV");
}

void add_sound_files(SampleDataTree& tree, std::size_t row_count) {
    std::array<Bytes, layouts.size()> encoded;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        encoded[i] = encode(layouts[i], sound_seconds);
    }
    // Row 0 gets no file, so a `row_count` of 0 or 1 adds none.
    for (std::size_t row = 1; row < row_count; ++row) {
        tree.files[sample_sound_path(row)] = encoded[row % layouts.size()];
    }
    // Both entries used here must stay Ogg layouts, since the paths end in .OGG.
    tree.files["3DDATA/MUSIC/DAY.OGG"] = encode(layouts[5], 2.0);
    tree.files["3DDATA/MUSIC/NIGHT.OGG"] = encode(layouts[0], 2.0);
}

} // namespace vosk_testing_sample_data
