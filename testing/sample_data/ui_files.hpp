#pragma once

// The UI's sprite sheets and the client executable's cursors: the nine TSI atlases (each texture a
// small DDS), the name lists of the interface sheets, and a small executable with the twelve
// cursor groups the client asks for. The UI sheet also holds, on one-colour textures of their own, the
// named sprites the HUD paints by hand: the target frame's three bands, the gauge background and its
// red, blue and yellow fills, and the minimap's party-member and other-player markers (8 × 8).

#include <cstdint>
#include <vector>

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_ui_files(SampleDataTree& tree);

// The cursor group ids of the generated executable.
[[nodiscard]] std::vector<std::uint16_t> sample_cursor_group_ids();

} // namespace vosk_testing_sample_data
