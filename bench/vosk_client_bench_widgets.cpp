// One headless GUI frame of a generated dialog of about 300 widgets of every kind, every widget
// bound (labels, gauges, lists with scroll positions, tabs, tables, z-lists, texts, responses),
// with the pointer over the dialog; reported per widget.

#include <benchmark/benchmark.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "testing/game/sample_dialog.hpp"

namespace {

void frame(engine::GuiContext& gui, vosk_testing_game::SampleDialog& sample) {
    gui.begin_frame(engine::GuiFrameInput{
        engine::Vec2{1280.0f, 720.0f}, 1.0f / 60.0f, {engine::GuiPointerMoved{engine::Vec2{180.0f, 140.0f}}}});
    engine::AreaOptions area;
    area.id = "dialog";
    area.fixed_pos = engine::Vec2{100.0f, 50.0f};
    area.fixed_size = engine::Vec2{800.0f, 600.0f};
    engine::begin_area(gui, area);
    sample.dialog.draw(gui, sample.bindings, [](engine::GuiContext&, vosk_client::DataBindings&) {});
    engine::end_area(gui);
    gui.end_frame();
}

void BM_dialog_frame_300_widgets(benchmark::State& state) {
    const auto sample = vosk_testing_game::make_sample_dialog(300, 5, engine::TextureId{1000}, engine::TextureId{1001});
    engine::GuiContext gui;
    frame(gui, *sample); // builds the font atlas outside the timing
    for (auto _ : state) {
        frame(gui, *sample);
    }
    const auto widgets = static_cast<double>(sample->widget_count);
    state.counters["widgets"] = widgets;
    state.counters["per_widget"] =
        benchmark::Counter(widgets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_dialog_frame_300_widgets)->Unit(benchmark::kMicrosecond);

} // namespace
