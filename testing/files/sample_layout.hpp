#pragma once

// A dialog layout of every widget kind, valid under the layout rules: a frame of three images, a
// caption and a close button (the fifth widget), then groups of kinds in turn (buttons, check boxes,
// gauges, a list box with its scroll bar and scroll box, edit boxes, panes with children, radio
// groups, tables, z-list boxes, tabbed panes whose tabs hold a tab button, skill nodes, images).
// Sprite names are those of the generated interface sheets ("UI_0" … "UI_47" in module 0,
// "EXUI_0" … "EXUI_15" in module 3) and sound ids lie in 1 to 9. Deterministic.

#include <cstddef>

#include "testing/files/layout_writer.hpp"

namespace vosk_testing_files {

// At least `widgets` widgets, nested ones counted; `seed` varies the sprites, sounds, size and the
// order of the kinds.
[[nodiscard]] LayoutElement sample_layout(std::size_t widgets, std::size_t seed);

} // namespace vosk_testing_files
