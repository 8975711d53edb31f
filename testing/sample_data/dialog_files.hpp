#pragma once

// The 54 XML dialog layouts of "3DDATA/CONTROL/XML/" that the UI catalogue requests: the layouts
// of the windows the client binds by widget id (testing/files/window_layouts.hpp), and for the
// others a sample layout of every widget kind (testing/files/sample_layout.hpp) of 12 to 35 widgets.

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/files/layout_writer.hpp"

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_dialog_files(SampleDataTree& tree);

// The layouts those files hold, by file name, in the order of `dialog_file_names`.
[[nodiscard]] std::vector<std::pair<std::string_view, vosk_testing_files::LayoutElement>> dialog_layouts();

// The file names, upper case ("DLGQUEST.XML").
[[nodiscard]] std::span<const std::string_view> dialog_file_names();

} // namespace vosk_testing_sample_data
