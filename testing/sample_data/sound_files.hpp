#pragma once

// Short sounds for the rows of the sound table and the zones' music: Ogg Vorbis and WAV files in
// several layouts (sample format, channel count, rate), cycling by row. Each layout is encoded
// once and shared by its rows.

#include <cstddef>
#include <string>

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

// The file of sound-table row `row` (from 1).
[[nodiscard]] std::string sample_sound_path(std::size_t row);

// The files of rows 1 to `row_count` - 1 and the day and night music of the zone table.
void add_sound_files(SampleDataTree& tree, std::size_t row_count);

} // namespace vosk_testing_sample_data
