// Dialog::draw: the dialog look, document order and the content closure.

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::sprite;
using test::v;

TEST(DialogDraw, sets_the_dialog_look_draws_in_document_order_and_returns_the_contents_value) {
    DialogFrames f;
    Image back;
    back.id = 1, back.width = 50.0f, back.height = 50.0f, back.sprite = sprite(10, 50.0f, 50.0f);
    Image front = back;
    front.id = 2, front.sprite = sprite(11, 50.0f, 50.0f);
    f.dialog.widgets = {Widget{back}, Widget{front}};
    f.gui.begin_frame(engine::GuiFrameInput{v(800.0f, 600.0f), 1.0f / 60.0f, {}});
    engine::AreaOptions area;
    area.id = "dialog";
    area.fixed_pos = dialog_origin;
    area.fixed_size = v(400.0f, 300.0f);
    engine::begin_area(f.gui, area);
    const ImVec4 text_before = ImGui::GetStyle().Colors[ImGuiCol_Text];
    const auto seen = f.dialog.draw(f.gui, f.bindings, [](engine::GuiContext&, DataBindings&) {
        const ImGuiStyle& style = ImGui::GetStyle();
        return std::tuple{ImGui::GetColorU32(ImGuiCol_Text), style.ItemSpacing.x + style.ItemSpacing.y,
                          style.WindowPadding.x + style.WindowPadding.y};
    });
    const ImVec4 text_after = ImGui::GetStyle().Colors[ImGuiCol_Text];
    engine::end_area(f.gui);
    f.gui.end_frame();
    EXPECT_EQ(std::get<0>(seen), IM_COL32(255, 255, 255, 255));
    EXPECT_EQ(std::get<1>(seen), 0.0f);
    EXPECT_EQ(std::get<2>(seen), 0.0f);
    EXPECT_EQ(text_before.x, text_after.x) << "the look ends with the draw";
    EXPECT_EQ(text_before.w, text_after.w);
    // Both at the same place: the later one is drawn after the earlier one.
    const ImDrawList* list = nullptr;
    for (int l = 0; l < f.gui.draw_data()->CmdListsCount; ++l) {
        const char* owner = f.gui.draw_data()->CmdLists[l]->_OwnerName;
        if (owner != nullptr && std::string_view(owner).find("dialog") != std::string_view::npos) {
            list = f.gui.draw_data()->CmdLists[l];
        }
    }
    ASSERT_NE(list, nullptr);
    std::vector<std::uint64_t> order;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.ElemCount > 0) {
            order.push_back(engine::from_imgui_texture(cmd.TextureId).value);
        }
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{10, 11}));
}

} // namespace
} // namespace vosk_client
