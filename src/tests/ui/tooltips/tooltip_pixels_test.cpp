// A weapon's tooltip and a cell with a cooldown sweep and a quantity, drawn for real on the GPU
// (EGL surfaceless) and written to <temp>/item_tooltip.png for a look, and the tooltips of the
// generated data to <temp>/generated_tooltips.png. Its own CTest entry runs it with leak checking off
// (Mesa leaves allocations behind).

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gpu/texture.hpp"
#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/startup/game_data_loader.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/tests/ui/tooltips/tooltip_test_data.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"
#include "src/ui/tooltips/skill_tooltip.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/gui_frame_pixels.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

constexpr std::uint32_t width = 480;
constexpr std::uint32_t height = 360;
constexpr engine::TextureId icon_texture{10};
constexpr engine::Vec2 tooltip_at{100.0f, 20.0f};
constexpr engine::Rect sweep_cell{{30.0f, 30.0f}, {70.0f, 70.0f}};

struct Pixels {
    std::vector<std::uint8_t> rgba;
    [[nodiscard]] std::array<int, 3> at(float x, float y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels in the rectangle close to a colour.
    [[nodiscard]] int count(const engine::Rect& r, engine::Color32 c) const {
        int n = 0;
        for (auto y = static_cast<std::uint32_t>(r.min.y); y < static_cast<std::uint32_t>(r.max.y) && y < height; ++y) {
            for (auto x = static_cast<std::uint32_t>(r.min.x); x < static_cast<std::uint32_t>(r.max.x) && x < width;
                 ++x) {
                const auto p = at(static_cast<float>(x), static_cast<float>(y));
                n += std::abs(p[0] - c.r) < 40 && std::abs(p[1] - c.g) < 40 && std::abs(p[2] - c.b) < 40;
            }
        }
        return n;
    }
};

TEST(TooltipPixels, a_weapon_tooltip_and_a_cooling_cell_show_their_colours) {
    GPU_DEVICE_OR_RETURN(context, device);

    const GameData data = test::tooltip_game_data();
    vosk_game_common::EquipmentItem sword;
    sword.item = vosk_data::ItemReference{vosk_data::ItemType::Weapon, 1};
    sword.durability = 50;
    sword.life = 991;
    sword.grade = 3;
    sword.gem = 301;
    sword.has_socket = true;
    sword.is_appraised = true;
    test::TooltipPlayer player;
    player.character_info.job = 111;
    player.union_membership.current_union = 2;
    const PlayerTooltipRow row = player.row();
    TooltipUi ui;
    ui_add_item_tooltip(ui, data, &row, vosk_game_common::Item{sword});

    engine::GuiContext gui;
    UiStateDragAndDrop dragged;
    std::optional<DragAndDropId> dropped;
    engine::Rect tooltip_rect;
    // Two frames: the tooltip sizes itself to what it drew in the first.
    for (int f = 0; f < 2; ++f) {
        gui.begin_frame(engine::GuiFrameInput{engine::Vec2{float(width), float(height)}, 1.0f / 60.0f, {}});
        engine::AreaOptions area;
        area.id = "cells";
        area.fixed_pos = engine::Vec2{20.0f, 20.0f};
        area.fixed_size = engine::Vec2{60.0f, 60.0f};
        engine::begin_area(gui, area);
        ImGui::SetCursorScreenPos(ImVec2(sweep_cell.min.x, sweep_cell.min.y));
        DragAndDropSlot slot{
            DragAndDropId{}, SlotImage{icon_texture, {}}, {}, 7u, 0.5f, false, {}, sweep_cell.size(), dragged, dropped};
        (void)slot.add(gui);
        engine::end_area(gui);
        draw_tooltip(gui, "__tooltip", tooltip_at, ui);
        ImGuiWindow* window = ImGui::FindWindowByName("__tooltip###__tooltip");
        ASSERT_NE(window, nullptr);
        tooltip_rect = engine::Rect{{window->Pos.x, window->Pos.y},
                                    {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
        gui.end_frame();
    }
    EXPECT_GT(tooltip_rect.width(), 150.0f);
    EXPECT_LE(tooltip_rect.width(), tooltip_max_width + 20.0f) << "kept to the maximum width and its padding";
    EXPECT_GT(tooltip_rect.height(), 16.0f * 14.0f) << "every row has its place";

    // The icon: plain light grey.
    engine::gpu::Texture icon =
        engine::gpu::Texture::create(engine::gpu::TextureDesc{1, 1, 1, false, 1, 1, engine::gpu::TextureFormat::Rgba8});
    const std::vector<std::uint8_t> grey = {200, 200, 200, 255};
    icon.upload(0, 0, grey);
    const Pixels pixels{vosk_testing_render::draw_gui_frame(
        **device, gui, {width, height, {0.1f, 0.15f, 0.2f, 1.0f}},
        [&](engine::TextureId texture, std::uint32_t sampler) -> std::optional<engine::GpuImageView> {
            if (texture == icon_texture) {
                return engine::GpuImageView{icon.id(), sampler};
            }
            return std::nullopt;
        })};
    vosk_testing_files::write_png_for_a_look("item_tooltip", width, height, pixels.rgba);

    // The name in yellow at the top; key texts, the met job and union in green, unmet needs in red.
    const engine::Rect top{tooltip_rect.min, {tooltip_rect.max.x, tooltip_rect.min.y + 30.0f}};
    EXPECT_GT(pixels.count(top, tooltip_colour::yellow), 20);
    EXPECT_GT(pixels.count(tooltip_rect, tooltip_colour::key), 40);
    EXPECT_GT(pixels.count(tooltip_rect, tooltip_colour::green), 20);
    EXPECT_GT(pixels.count(tooltip_rect, tooltip_colour::red), 20);
    EXPECT_GT(pixels.count(tooltip_rect, tooltip_colour::bonus_blue), 10);
    // The cell: its left half is under the sweep, its lower right quarter shows the bare icon.
    const auto swept = pixels.at(sweep_cell.min.x + 6.0f, sweep_cell.center().y + 8.0f);
    const auto bare = pixels.at(sweep_cell.max.x - 6.0f, sweep_cell.max.y - 6.0f);
    EXPECT_GT(bare[0], 180);
    EXPECT_LT(swept[0], bare[0] - 40);
    // The quantity's box at the top right corner is darker than the icon.
    EXPECT_LT(pixels.at(sweep_cell.max.x - 1.0f, sweep_cell.min.y + 1.0f)[0], 150);
}

// The tooltips of the generated data read as words: a worn sword's and a skill's with its next level,
// each label the client text of the data, side by side.
TEST(TooltipPixels, the_generated_datas_tooltips_read_as_words) {
    GPU_DEVICE_OR_RETURN(context, device);
    const auto data = build_game_data_zarn(*vosk_testing_sample_data::small_sample_filesystem());
    ASSERT_TRUE(data) << data.error().message();
    vosk_game_common::EquipmentItem sword;
    sword.item = vosk_data::ItemReference{vosk_data::ItemType::Weapon, 1};
    sword.durability = 40;
    sword.life = 800;
    TooltipUi item;
    ui_add_item_tooltip(item, *data, nullptr, vosk_game_common::Item{sword});
    TooltipUi skill;
    ui_add_skill_tooltip(skill, SkillTooltipType::DetailedWithNextLevel, *data, nullptr, vosk_data::SkillId(4));
    using GeneratedLines = std::vector<std::string>;
    EXPECT_EQ(item.lines(), (GeneratedLines{"Wooden Sword", "Type: Short Sword | Hit: 32",
                                            "Life:  80% | Durability:  40", "Attack: 25 | Attack Speed: Fast +2",
                                            "Range: 1m", "[Strength 5]", "Weight: 0", "A sample Wooden Sword."}));
    EXPECT_EQ(
        skill.lines(),
        (GeneratedLines{"Sample Skill 4", "Type: Area Target | Target: Monster", "[Uses: Mana 4]",
                        "Power: Physical (40)", "Cast Range: 5m", "[Skill Points: 1]", "[Requires: One-Handed Sword]",
                        "", "Does something useful.", "---", "Next Level: Sample Skill 5 [Level: 2]",
                        "Type: Self Bound Duration | Target: Monster", "[Uses: Mana 5]", "[Skill Points: 2]",
                        "[Requires: One-Handed Sword]", "", "Does something useful."}));

    engine::GuiContext gui;
    std::array<engine::Rect, 2> rects;
    for (int f = 0; f < 2; ++f) {
        gui.begin_frame(engine::GuiFrameInput{engine::Vec2{float(width), float(height)}, 1.0f / 60.0f, {}});
        draw_tooltip(gui, "__item", {10.0f, 10.0f}, item);
        draw_tooltip(gui, "__skill", {250.0f, 10.0f}, skill);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const ImGuiWindow* w = ImGui::FindWindowByName(i == 0 ? "__item###__item" : "__skill###__skill");
            ASSERT_NE(w, nullptr);
            rects[i] = engine::Rect{{w->Pos.x, w->Pos.y}, {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}};
        }
        gui.end_frame();
    }
    const Pixels pixels{vosk_testing_render::draw_gui_frame(**device, gui, {width, height, {0.1f, 0.15f, 0.2f, 1.0f}})};
    vosk_testing_files::write_png_for_a_look("generated_tooltips", width, height, pixels.rgba);
    for (const engine::Rect& r : rects) {
        EXPECT_GT(pixels.count(r, tooltip_colour::key), 40) << "the labels";
        EXPECT_GT(pixels.count(r, tooltip_colour::yellow), 20) << "the name";
    }
}

} // namespace
} // namespace vosk_client
