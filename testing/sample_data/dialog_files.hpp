#pragma once

// The 54 XML dialog layouts of "3DDATA/CONTROL/XML/" that the UI catalogue requests: each a sample
// layout of every widget kind (testing/files/sample_layout.hpp) of 12 to 35 widgets, except the
// message box, number input, chat and game menu layouts, which hold the widgets their windows bind
// (testing/files/window_layouts.hpp).

#include <span>
#include <string_view>

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_dialog_files(SampleDataTree& tree);

// The file names, upper case ("DLGQUEST.XML").
[[nodiscard]] std::span<const std::string_view> dialog_file_names();

} // namespace vosk_testing_sample_data
