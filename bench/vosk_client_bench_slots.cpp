// One headless GUI frame of 200 item cells (a full bank and inventory), each built fresh as the
// windows build them: icons only (the reference); icons with a cooldown sweep at a different share
// in every cell; and sweeps with a stack quantity. Reported per cell; compare them in one run.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"

namespace {

constexpr int cell_count = 200;
constexpr int columns = 20;
constexpr float cell = 40.0f;

bool takes_any(const vosk_client::DragAndDropId&) {
    return true;
}

enum class Decoration { None, Cooldown, CooldownAndQuantity };

void frame(engine::GuiContext& gui, Decoration decoration) {
    gui.begin_frame(engine::GuiFrameInput{
        engine::Vec2{1280.0f, 720.0f}, 1.0f / 60.0f, {engine::GuiPointerMoved{engine::Vec2{180.0f, 140.0f}}}});
    engine::AreaOptions area;
    area.id = "cells";
    area.fixed_pos = engine::Vec2{50.0f, 50.0f};
    area.fixed_size = engine::Vec2{cell * columns, cell * (cell_count / columns)};
    engine::begin_area(gui, area);
    vosk_client::UiStateDragAndDrop dragged;
    for (int i = 0; i < cell_count; ++i) {
        std::optional<vosk_client::DragAndDropId> dropped;
        ImGui::SetCursorScreenPos(
            ImVec2(50.0f + cell * static_cast<float>(i % columns), 50.0f + cell * static_cast<float>(i / columns)));
        vosk_client::DragAndDropSlot slot{
            vosk_client::DragAndDropId{vosk_client::DragAndDropId::Bank{static_cast<std::size_t>(i)}},
            vosk_client::SlotImage{engine::TextureId{1000}, engine::UvRect{}},
            {},
            {},
            {},
            false,
            takes_any,
            engine::Vec2{cell, cell},
            dragged,
            dropped};
        if (decoration != Decoration::None) {
            slot.cooldown_percent = static_cast<float>(i) / static_cast<float>(cell_count);
        }
        if (decoration == Decoration::CooldownAndQuantity) {
            slot.quantity = static_cast<std::size_t>(i * 5 + 1);
        }
        benchmark::DoNotOptimize(slot.add(gui));
    }
    engine::end_area(gui);
    gui.end_frame();
}

void run(benchmark::State& state, Decoration decoration) {
    engine::GuiContext gui;
    frame(gui, decoration); // builds the font atlas outside the timing
    for (auto _ : state) {
        frame(gui, decoration);
    }
    state.counters["per_cell"] =
        benchmark::Counter(cell_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_slot_frame_200_icons_reference(benchmark::State& state) {
    run(state, Decoration::None);
}
BENCHMARK(BM_slot_frame_200_icons_reference)->Unit(benchmark::kMicrosecond);

void BM_slot_frame_200_cooldowns(benchmark::State& state) {
    run(state, Decoration::Cooldown);
}
BENCHMARK(BM_slot_frame_200_cooldowns)->Unit(benchmark::kMicrosecond);

void BM_slot_frame_200_cooldowns_and_quantities(benchmark::State& state) {
    run(state, Decoration::CooldownAndQuantity);
}
BENCHMARK(BM_slot_frame_200_cooldowns_and_quantities)->Unit(benchmark::kMicrosecond);

} // namespace
