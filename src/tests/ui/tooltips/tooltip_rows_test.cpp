// How a tooltip window lays its rows out: the parts of a row side by side while they fit in the
// tooltip's width, measured on the window the GUI makes of them (no GPU needed).

#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"

namespace vosk_client {
namespace {

constexpr float row_text_size = 14.0f; // the tooltip's text

// The size of the tooltip window drawn from `ui` (two frames: it sizes itself to what it drew).
engine::Vec2 tooltip_size(engine::GuiContext& gui, const TooltipUi& ui) {
    engine::Vec2 size{0.0f};
    for (int f = 0; f < 2; ++f) {
        gui.begin_frame(engine::GuiFrameInput{engine::Vec2{1024.0f, 768.0f}, 1.0f / 60.0f, {}});
        draw_tooltip(gui, "__tooltip", engine::Vec2{10.0f, 10.0f}, ui);
        const ImGuiWindow* window = ImGui::FindWindowByName("__tooltip###__tooltip");
        size = window != nullptr ? engine::Vec2{window->Size.x, window->Size.y} : engine::Vec2{0.0f};
        gui.end_frame();
    }
    return size;
}

float text_width(engine::GuiContext& gui, const std::string& text) {
    gui.begin_frame(engine::GuiFrameInput{engine::Vec2{1024.0f, 768.0f}, 1.0f / 60.0f, {}});
    engine::LayoutJob job;
    job.append(text, engine::TextFormat{engine::FontFamily::proportional(), row_text_size, tooltip_colour::text});
    const float measured = engine::layout_text(gui, std::move(job)).size.x;
    gui.end_frame();
    return measured;
}

// A class name that leaves `room` points or less of the tooltip's width after its key.
std::string class_name_leaving(engine::GuiContext& gui, float room) {
    std::string name = "Two-Handed";
    while (text_width(gui, "Type: " + name + " Sword") <= tooltip_max_width - room) {
        name += " Sword";
    }
    return name;
}

TEST(TooltipRows, the_parts_of_a_row_stand_side_by_side_while_they_fit_and_flow_on_below_when_not) {
    engine::GuiContext gui;
    // The window around a text of one and of two lines.
    const auto lines_high = [&](int lines) {
        TooltipUi ui;
        ui.label(lines == 1 ? "Sword" : "Sword\nSword");
        return tooltip_size(gui, ui).y;
    };
    const float one_line = lines_high(1);
    const float two_lines = lines_high(2);
    ASSERT_GT(two_lines, one_line);

    struct Case {
        const char* what;
        std::string class_name;
        int lines; // the row's height in lines of text
    };
    const Case cases[] = {
        {"both parts fit on one line", "Sword", 1},
        // A long class name leaves a few points, where the pair after it became a column of words or
        // of single letters.
        {"a long first part", class_name_leaving(gui, 40.0f), 2},
        {"a first part that leaves the gap and no more", class_name_leaving(gui, 8.0f), 2},
    };
    for (const Case& c : cases) {
        TooltipUi ui;
        TooltipRow& row = ui.row();
        add_label_key_value(row, "Type", c.class_name);
        add_label_key_value(row, "Attack Speed", "Fast +2");
        const engine::Vec2 size = tooltip_size(gui, ui);
        EXPECT_EQ(size.y, lines_high(c.lines)) << c.what;
        EXPECT_LE(size.x, tooltip_max_width + 20.0f) << c.what << ": kept to the width and its padding";
    }

    // A lone part longer than the width still wraps at it.
    std::string words;
    for (int i = 0; i < 20; ++i) {
        words += "Sword ";
    }
    TooltipUi description;
    description.label(words);
    const engine::Vec2 wrapped = tooltip_size(gui, description);
    EXPECT_GT(wrapped.y, two_lines);
    EXPECT_LE(wrapped.x, tooltip_max_width + 20.0f);
}

} // namespace
} // namespace vosk_client
