#pragma once

// The UI's sprite sheets and the client executable's cursors: the nine TSI atlases (each texture a
// small DDS), the name lists of the interface sheets, and a small executable with the twelve
// cursor groups the client asks for.

#include <cstdint>
#include <vector>

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_ui_files(SampleDataTree& tree);

// The cursor group ids of the generated executable.
[[nodiscard]] std::vector<std::uint16_t> sample_cursor_group_ids();

} // namespace vosk_testing_sample_data
