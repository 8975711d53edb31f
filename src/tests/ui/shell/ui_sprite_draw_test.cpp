/*
 * Checks how the UI looks from ImGui's own data: the triangles recorded for a sprite, and the
 * style set on a context. The sprite is drawn inside an area within a frame, and both are ended
 * before the draw data is read, because ImGui completes that data only at the end of a frame.
 */
#include <imgui.h>

#include <gtest/gtest.h>

#include "engine/gui/gui_area.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/load_ui_resources.hpp"

namespace vosk_client {
namespace {

engine::GuiFrameInput frame_input() {
    return engine::GuiFrameInput{engine::Vec2{800.0f, 600.0f}, 1.0f / 60.0f, {}};
}

TEST(UiSprite, draw_paints_one_white_textured_rectangle_of_the_sprite_size) {
    engine::GuiContext gui;
    const UiSprite sprite{engine::TextureId{77}, engine::UvRect{{0.25f, 0.5f}, {0.375f, 0.75f}}, 32.0f, 16.0f};
    gui.begin_frame(frame_input());
    engine::AreaOptions area;
    area.id = "sprite";
    area.fixed_pos = engine::Vec2{0.0f, 0.0f};
    area.fixed_size = engine::Vec2{200.0f};
    engine::begin_area(gui, area);
    sprite.draw(gui, engine::Vec2{10.0f, 20.0f});
    engine::end_area(gui);
    gui.end_frame();

    std::vector<ImDrawVert> vertices;
    const ImDrawData* data = gui.draw_data();
    ASSERT_NE(data, nullptr);
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Keeps the commands that use the sprite's texture, as anything else drawn in the
            // frame would upset the count of six.
            if (engine::from_imgui_texture(cmd.TextureId) != sprite.texture_id) {
                continue;
            }
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // Looks each index up, so a corner shared by both triangles is listed twice: 2 × 3
                // = 6 entries from a rectangle's four corners.
                vertices.push_back(list->VtxBuffer[list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]]);
            }
        }
    }
    ASSERT_EQ(vertices.size(), 6u) << "two triangles";
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (const ImDrawVert& v : vertices) {
        min_x = std::min(min_x, v.pos.x), max_x = std::max(max_x, v.pos.x);
        min_y = std::min(min_y, v.pos.y), max_y = std::max(max_y, v.pos.y);
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_TRUE(v.uv.x == 0.25f || v.uv.x == 0.375f);
        EXPECT_TRUE(v.uv.y == 0.5f || v.uv.y == 0.75f);
        // Ties each texture edge to its screen edge, left 0.25 to x = 10 and top 0.5 to y = 20. A
        // mirrored sprite would pass the two checks above and fail here.
        EXPECT_EQ(v.uv.x == 0.25f, v.pos.x == 10.0f);
        EXPECT_EQ(v.uv.y == 0.5f, v.pos.y == 20.0f);
    }
    EXPECT_EQ(min_x, 10.0f);
    // The far edges are the draw position plus the sprite size: 10 + 32 = 42 and, below, 20 + 16 =
    // 36.
    EXPECT_EQ(max_x, 42.0f);
    EXPECT_EQ(min_y, 20.0f);
    EXPECT_EQ(max_y, 36.0f);
}

TEST(UiStyle, menus_and_windows_get_the_game_look) {
    engine::GuiContext gui;
    apply_ui_style(gui);
    // ImGui::GetStyle() reads the current context, so this one has to be made current first.
    gui.activate();
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(style.PopupRounding, 2.0f);
    EXPECT_EQ(style.WindowBorderSize, 0.0f);
    EXPECT_EQ(style.PopupBorderSize, 0.0f);
    EXPECT_EQ(style.Colors[ImGuiCol_Border].w, 0.0f);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_WindowBg]), IM_COL32(10, 10, 10, 220));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_PopupBg]), IM_COL32(10, 10, 10, 220));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Text]), IM_COL32(255, 255, 255, 255));
}

} // namespace
} // namespace vosk_client
