#pragma once

// The 54 XML dialog layouts of "3DDATA/CONTROL/XML/" that the UI catalogue requests. Each has a
// frame of images, a caption and a close button, then a mix of every widget kind (panes, tabbed
// panes with tab buttons, scroll bars with their scroll box, radio groups, skill nodes, ...),
// all valid under the layout rules, with sprite names of the generated interface sheets.

#include <cstddef>
#include <span>
#include <string_view>

#include "testing/files/layout_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_dialog_files(SampleDataTree& tree);

// The file names, upper case ("DLGQUEST.XML").
[[nodiscard]] std::span<const std::string_view> dialog_file_names();

// A layout of at least `widgets` widgets (nested ones counted), the `seed` varying the sounds, sizes
// and the order of the kinds.
[[nodiscard]] vosk_testing_files::LayoutElement sample_dialog_layout(std::size_t widgets, std::size_t seed);

} // namespace vosk_testing_sample_data
