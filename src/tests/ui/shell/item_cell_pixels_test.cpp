// Item cells with stack quantities and cooldown sweeps drawn for real on the GPU (EGL surfaceless):
// the cells as they paint themselves, through one reservation a cell, against the same cells
// painted one shape at a time by ImGui's own calls, pixel for pixel. The cells are written to
// <temp>/item_cells.png for a look. Its own CTest entry runs it with leak checking off (Mesa leaves
// allocations behind).

#include <functional>
#include <optional>
#include <span>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gpu/texture.hpp"
#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/gui_frame_pixels.hpp"

namespace vosk_client {
namespace {

constexpr std::uint32_t target_width = 400;
constexpr std::uint32_t target_height = 120;
constexpr engine::TextureId icon_texture{10};

struct Cell {
    std::optional<std::size_t> quantity;
    std::optional<float> cooldown;
};

// One digit to the widest quantity a stack holds, with and without a sweep.
const Cell cells[] = {
    {1u, 0.3f},    {9u, std::nullopt}, {10u, 0.5f},         {99u, 0.99f},         {100u, 1.0f},        {999u, 0.125f},
    {1000u, 0.0f}, {65535u, 0.7f},     {4294967295u, 0.4f}, {std::nullopt, 0.6f}, {12u, std::nullopt},
};

engine::Rect cell_rect(std::size_t i) {
    const float x = 10.0f + 44.0f * static_cast<float>(i % 8);
    const float y = 10.0f + 50.0f * static_cast<float>(i / 8);
    return engine::Rect::from_min_size(engine::Vec2{x, y}, item_cell_size);
}

// What the cell paints over its icon, one ImGui call a shape: the sweep's triangles, the box as
// `AddRectFilled` fills it and the digits as `AddText` draws them, measured by the text layout.
void paint_one_by_one(engine::GuiContext& gui, const engine::Rect& r, const Cell& c, float margin) {
    engine::Painter painter(gui);
    painter.image(icon_texture, r, engine::UvRect{});
    if (c.cooldown) {
        const CooldownSweep sweep = cooldown_sweep(r, *c.cooldown);
        painter.fan(sweep.centre, std::span(sweep.rim.data(), sweep.rim_count), slot_cooldown_colour);
    }
    if (c.quantity) {
        const engine::TextFormat format{engine::FontFamily::monospace(), slot_quantity_font_size,
                                        engine::Color32::white()};
        const std::string text = fmt::format("{}", *c.quantity);
        engine::LayoutJob job;
        job.append(text, format);
        const engine::Vec2 size = engine::layout_text(gui, job).size;
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddRectFilled(ImVec2(r.max.x - size.x - margin, r.min.y), ImVec2(r.max.x, r.min.y + size.y + 2 * margin),
                            slot_quantity_background.packed());
        list->AddText(gui.font(format.family), format.size, ImVec2(r.max.x - size.x, r.min.y + margin),
                      format.color.packed(), text.data(), text.data() + text.size());
    }
}

// One frame of every cell, drawn by `paint` at its place; the frame's pixels.
std::vector<std::uint8_t> draw_cells(engine::gpu::Device& device,
                                     const std::function<void(engine::GuiContext&, std::size_t)>& paint) {
    engine::GuiContext gui;
    gui.begin_frame(engine::GuiFrameInput{engine::Vec2{float(target_width), float(target_height)}, 1.0f / 60.0f, {}});
    engine::AreaOptions area;
    area.id = "cells";
    area.fixed_pos = engine::Vec2{0.0f, 0.0f};
    area.fixed_size = engine::Vec2{float(target_width), float(target_height)};
    engine::begin_area(gui, area);
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        paint(gui, i);
    }
    engine::end_area(gui);
    gui.end_frame();

    engine::gpu::Texture icon =
        engine::gpu::Texture::create(engine::gpu::TextureDesc{1, 1, 1, false, 1, 1, engine::gpu::TextureFormat::Rgba8});
    const std::vector<std::uint8_t> green = {90, 160, 90, 255};
    icon.upload(0, 0, green);
    return vosk_testing_render::draw_gui_frame(
        device, gui, {target_width, target_height, {0.1f, 0.15f, 0.2f, 1.0f}},
        [&](engine::TextureId texture, std::uint32_t sampler) -> std::optional<engine::GpuImageView> {
            if (texture == icon_texture) {
                return engine::GpuImageView{icon.id(), sampler};
            }
            return std::nullopt;
        });
}

TEST(ItemCellPixels, cells_with_quantities_and_sweeps_look_as_painted_one_shape_at_a_time) {
    GPU_DEVICE_OR_RETURN(context, device);

    UiStateDragAndDrop dragged;
    std::optional<DragAndDropId> dropped;
    const auto as_cells = [&](engine::GuiContext& gui, std::size_t i) {
        const engine::Rect r = cell_rect(i);
        ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y));
        DragAndDropSlot slot{DragAndDropId{},
                             SlotImage{icon_texture, {}},
                             {},
                             cells[i].quantity,
                             cells[i].cooldown,
                             false,
                             {},
                             r.size(),
                             dragged,
                             dropped};
        (void)slot.add(gui);
    };
    const DragAndDropSlot defaults{DragAndDropId{}, {}, {}, {}, {}, false, {}, {}, dragged, dropped};
    const auto one_by_one = [&](engine::GuiContext& gui, std::size_t i) {
        paint_one_by_one(gui, cell_rect(i), cells[i], defaults.quantity_margin);
    };
    const std::vector<std::uint8_t> painted = draw_cells(**device, as_cells);
    const std::vector<std::uint8_t> expected = draw_cells(**device, one_by_one);
    vosk_testing_files::write_png_for_a_look("item_cells", target_width, target_height, painted);

    ASSERT_EQ(painted.size(), expected.size());
    EXPECT_TRUE(painted == expected) << "the cells differ from their shapes painted one at a time";
    // The digits show: light pixels in each quantity's box, none in a cell without one.
    const auto light_pixels = [&](const engine::Rect& r) {
        int n = 0;
        for (auto y = static_cast<std::uint32_t>(r.min.y); y < static_cast<std::uint32_t>(r.max.y); ++y) {
            for (auto x = static_cast<std::uint32_t>(r.min.x); x < static_cast<std::uint32_t>(r.max.x); ++x) {
                n += painted[(static_cast<std::size_t>(y) * target_width + x) * 4] > 200;
            }
        }
        return n;
    };
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const engine::Rect r = cell_rect(i);
        const engine::Rect top{r.min, engine::Vec2{r.max.x, r.min.y + 16.0f}};
        if (cells[i].quantity) {
            EXPECT_GT(light_pixels(top), 4) << *cells[i].quantity;
        } else {
            EXPECT_EQ(light_pixels(top), 0) << i;
        }
    }
}

} // namespace
} // namespace vosk_client
