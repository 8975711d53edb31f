#pragma once

// A generated dialog layout ready to draw: read from the sample layout of the fixture writers, its
// sprites resolved from two generated interface sheets ("UI_0" … "UI_47" on one texture, "EXUI_0" …
// "EXUI_15" on another, each sprite a 32 × 32 cell of a 256 × 256 image, row by row), and a binding
// for every widget it holds: labels, gauges, check boxes, texts, lists with their scroll positions,
// radio groups, tabs, z-lists, tables and a response slot per id. Not movable: the bindings point
// into it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/gui_types.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_testing_game {

struct SampleDialog {
    vosk_client::Dialog dialog;
    vosk_client::UiResources resources;
    vosk_client::DataBindings bindings;
    std::size_t widget_count = 0; // nested ones included

    // What the bindings point at.
    std::deque<bool> checked;
    std::deque<std::string> texts;
    std::deque<std::int32_t> values;
    std::deque<std::optional<engine::Response>> responses;

    SampleDialog() = default;
    SampleDialog(const SampleDialog&) = delete;
    SampleDialog& operator=(const SampleDialog&) = delete;
};

// The sprite cell of a sheet texture: its pixel rectangle (left, top, right, bottom, inclusive).
struct SpriteCell {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
[[nodiscard]] SpriteCell sample_sprite_cell(std::size_t index);

// At least `widgets` widgets; `seed` varies the layout. Fails the test when the layout does not read.
[[nodiscard]] std::unique_ptr<SampleDialog>
make_sample_dialog(std::size_t widgets, std::size_t seed, engine::TextureId ui_texture, engine::TextureId exui_texture);

} // namespace vosk_testing_game
