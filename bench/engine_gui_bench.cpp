// The GUI's per-frame costs: laying out a wrapped chat line, and a whole headless frame with many
// clickable slots (an inventory-sized window) including the layer pass and ImGui's render.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/text_layout.hpp"

namespace {

using namespace engine;

void BM_layout_wrapped_chat_line(benchmark::State& state) {
    GuiContext gui;
    (void)gui.font(FontFamily::proportional()); // builds the atlas outside the timing
    const std::string line = "[Party] Someone: meet at the north gate of the city after the next respawn please";
    for (auto _ : state) {
        // The job is rebuilt in each iteration because layout_text receives it by move; building
        // it is therefore part of the measured time.
        LayoutJob job;
        job.append(line, TextFormat{});
        job.wrap_width = 240.0f;
        benchmark::DoNotOptimize(layout_text(gui, std::move(job)));
    }
    // Items are bytes of the line, so the reported rate is text throughput rather than lines per
    // second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_layout_wrapped_chat_line);

void BM_frame_with_slots(benchmark::State& state) {
    GuiContext gui;
    const int slots = static_cast<int>(state.range(0));
    // The ids are made once, ahead of the loop, so that formatting and allocating strings does not
    // count towards the frame.
    const std::vector<std::string> ids = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < slots; ++i) {
            out.push_back("slot" + std::to_string(i));
        }
        return out;
    }();
    gui.begin_frame(GuiFrameInput{Vec2{1280.0f, 720.0f}, 1.0f / 60.0f, {}}); // builds the atlas
    gui.end_frame();
    for (auto _ : state) {
        // The pointer at (50, 50) lies inside slot 11, which covers 40 to 78 on both axes, so each
        // frame has a slot under the pointer with either slot count.
        gui.begin_frame(GuiFrameInput{Vec2{1280.0f, 720.0f}, 1.0f / 60.0f, {GuiPointerMoved{Vec2{50.0f, 50.0f}}}});
        AreaOptions o;
        o.id = "inventory";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        // Ten columns at a pitch of 40 fill the width of 400; 100 slots also fill the height,
        // while 30 take up only the top 120.
        o.fixed_size = Vec2{400.0f, 400.0f};
        begin_area(gui, o);
        Painter p(gui);
        for (int i = 0; i < slots; ++i) {
            // Slots run row by row, ten to a row, with a gap of 2 between them. Slot 57 is in
            // column 7 of row 5, at (280, 200).
            const Rect r = Rect::from_min_size(
                Vec2{static_cast<float>(i % 10) * 40.0f, static_cast<float>(i / 10) * 40.0f}, Vec2{38.0f, 38.0f});
            const Response resp = reserve(gui, ids[static_cast<std::size_t>(i)], r, Sense::ClickAndDrag);
            p.image(TextureId{2}, r, UvRect{});
            benchmark::DoNotOptimize(resp.hovered);
        }
        end_area(gui);
        gui.end_frame();
    }
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_frame_with_slots)->Arg(30)->Arg(100);

} // namespace
