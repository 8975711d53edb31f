/*
 * Checks where text labels end up by drawing them in one GUI frame and comparing three things: the
 * rectangle in the returned response, the vertices or pixels actually produced, and the used area.
 * TextFrame opens an area at a known place, runs the test's drawing code in it and keeps the
 * area's origin and extent for later comparison. Its ink() reads the finished draw data, so it
 * gives a result only after run(). The last test renders the same kind of frame on a GPU and looks
 * at pixels instead of vertices.
 */
#include "src/ui/widgets/draw_text.hpp"

#include <imgui.h>

#include <gtest/gtest.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/gui_frame_pixels.hpp"

namespace vosk_client {
namespace {

// One GUI frame with a frameless area at (200, 100), in which `draw` runs.
struct TextFrame {
    engine::GuiContext gui;
    // Set by run(); the tests add it to positions inside the area to get screen positions.
    engine::Vec2 origin{0.0f};
    engine::Vec2 used_max{0.0f};

    template <class F>
    void run(F&& draw) {
        gui.begin_frame(engine::GuiFrameInput{engine::Vec2{400.0f, 300.0f}, 1.0f / 60.0f, {}});
        engine::AreaOptions area;
        area.id = "text";
        area.fixed_pos = engine::Vec2{200.0f, 100.0f};
        area.fixed_size = engine::Vec2{150.0f, 100.0f};
        engine::begin_area(gui, area);
        // Read while the area is open, since both the origin and the used extent belong to the
        // area being drawn. The extent has to wait until the drawing is done, or it would miss the
        // labels.
        origin = engine::area_origin(gui);
        draw(gui);
        used_max = engine::area_used_max(gui);
        engine::end_area(gui);
        gui.end_frame();
    }

    // The bounding box of every glyph vertex drawn from the font atlas.
    [[nodiscard]] engine::Rect ink() const {
        // Starts inside out, so the first vertex sets both corners. If no glyph was drawn the box
        // stays that way and its width and height are negative.
        engine::Rect box{engine::Vec2{1e9f}, engine::Vec2{-1e9f}};
        const ImDrawData* data = gui.draw_data();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // ImGui also draws plain shapes from the font atlas, so this filter isolates text
                // only because the area has no frame of its own.
                if (engine::from_imgui_texture(cmd.TextureId) != engine::TextureId::font_atlas()) {
                    continue;
                }
                for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                    // A command owns a range of indices, not of vertices, so the vertices are
                    // reached through the index buffer: ElemCount entries from IdxOffset on.
                    const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]];
                    box.min = glm::min(box.min, engine::Vec2{v.pos.x, v.pos.y});
                    box.max = glm::max(box.max, engine::Vec2{v.pos.x, v.pos.y});
                }
            }
        }
        return box;
    }
};

TEST(DrawText, add_label_at_puts_the_labels_corner_at_the_origin_plus_the_position) {
    TextFrame frame;
    engine::Response response;
    frame.run([&](engine::GuiContext& gui) { response = DrawText::add_label_at(gui, {58.0f, 67.0f}, "Level"); });
    EXPECT_EQ(response.rect.min, frame.origin + engine::Vec2(58.0f, 67.0f))
        << "also where nothing in the area reaches that far";
    EXPECT_GT(response.rect.width(), 20.0f);
    const engine::Rect ink = frame.ink();
    // The tolerance covers the small gap between a label's edge and the first letter's outline.
    EXPECT_NEAR(ink.min.x, response.rect.min.x, 2.0f);
    EXPECT_GE(ink.min.y, response.rect.min.y);
    EXPECT_LE(ink.max.y, response.rect.max.y + 1.0f);
    EXPECT_GE(frame.used_max.x, response.rect.max.x) << "the used rectangle grows to include the label";
    EXPECT_GE(frame.used_max.y, response.rect.max.y);
}

TEST(DrawText, add_label_at_keeps_a_long_text_on_one_line_where_add_label_in_wraps_it) {
    const std::string text = "a rather long line of text that cannot fit";
    TextFrame one_line;
    engine::Response at;
    one_line.run([&](engine::GuiContext& gui) { at = DrawText::add_label_at(gui, {0.0f, 0.0f}, text); });
    TextFrame wrapped;
    engine::Response in;
    // 100 wide and 80 high: too narrow for the text on one row, but tall enough for several.
    const engine::Rect rect{{10.0f, 10.0f}, {110.0f, 90.0f}};
    wrapped.run([&](engine::GuiContext& gui) { in = DrawText::add_label_in(gui, rect, text); });
    // The height of the unwrapped label serves as the row height, so the check does not depend on
    // the font's size. Ink taller than two such rows needs at least a third.
    const float line = at.rect.height();
    EXPECT_GT(at.rect.width(), 150.0f) << "past the area's width";
    EXPECT_LT(one_line.ink().height(), line + 1.0f);
    EXPECT_GT(wrapped.ink().height(), 2.0f * line) << "three or more rows";
    EXPECT_LE(wrapped.ink().width(), 100.0f + 1.0f);
}

TEST(DrawText, add_label_in_centres_the_text_in_the_rectangle_moved_by_the_origin) {
    TextFrame frame;
    engine::Response response;
    frame.run([&](engine::GuiContext& gui) {
        response = DrawText::add_label_in(gui, engine::Rect{{10.0f, 10.0f}, {110.0f, 30.0f}}, "Centred");
    });
    const engine::Rect expected{frame.origin + engine::Vec2(10.0f, 10.0f), frame.origin + engine::Vec2(110.0f, 30.0f)};
    // The response covers the whole rectangle that was passed in, not just the text, unlike the
    // one from add_label_at().
    EXPECT_EQ(response.rect, expected);
    const engine::Rect ink = frame.ink();
    EXPECT_NEAR(ink.center().x, expected.center().x, 1.5f);
    // Looser than across, because "Centred" has no letters reaching below the line and its ink
    // therefore sits off the row's middle.
    EXPECT_NEAR(ink.center().y, expected.center().y, 3.0f);
    EXPECT_GE(frame.used_max.y, expected.max.y);
}

TEST(DrawText, styled_text_keeps_its_colour_and_two_labels_at_one_place_overlap) {
    TextFrame frame;
    frame.run([&](engine::GuiContext& gui) {
        // The colour comes from the job's own format, so the red glyphs can be told from the
        // default white ones of the two plain labels.
        engine::LayoutJob job;
        job.append("red", engine::TextFormat{engine::FontFamily::proportional(), 20.0f, {255, 0, 0, 255}, false});
        (void)DrawText::add_label_in(gui, engine::Rect{{0.0f, 0.0f}, {100.0f, 40.0f}}, std::move(job));
        (void)DrawText::add_label_at(gui, {5.0f, 50.0f}, "one");
        (void)DrawText::add_label_at(gui, {5.0f, 50.0f}, "one");
    });
    int red = 0;
    int white = 0;
    const ImDrawData* data = frame.gui.draw_data();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            // A comparison adds 1 when it holds, so these are vertex counts; each visible glyph is
            // a quad of four.
            red += v.col == IM_COL32(255, 0, 0, 255);
            white += v.col == IM_COL32(255, 255, 255, 255);
        }
    }
    EXPECT_EQ(red, 3 * 4) << "three glyphs of four vertices";
    // Two labels of three letters give 24 vertices. If the second label replaced the first, only
    // 12 would be left.
    EXPECT_EQ(white, 2 * 3 * 4) << "both labels drawn, nothing cleared";
}

// The frame drawn for real on the GPU: text pixels inside the label's rectangle, none outside it.
// Its own CTest entry runs it with leak checking off (Mesa leaves allocations behind).
TEST(DrawTextGpu, the_labels_pixels_land_where_their_responses_say) {
    // Comes first because the drawing below needs the device; without one the test ends here.
    GPU_DEVICE_OR_RETURN(context, device);
    TextFrame frame;
    engine::Response at;
    engine::Response in;
    frame.run([&](engine::GuiContext& gui) {
        at = DrawText::add_label_at(gui, {58.0f, 67.0f}, "Level 12");
        in = DrawText::add_label_in(gui, engine::Rect{{10.0f, 10.0f}, {110.0f, 30.0f}}, "Centred");
    });
    // The size must match the one given to begin_frame(), or pixel positions would no longer equal
    // GUI positions.
    const std::vector<std::uint8_t> pixels = vosk_testing_render::draw_gui_frame(**device, frame.gui, {400, 300});
    // Written for a person to look at; no check depends on it.
    vosk_testing_files::write_png_for_a_look("draw_text", 400, 300, pixels);

    int inside = 0;
    int outside = 0;
    for (std::uint32_t y = 0; y < 300; ++y) {
        for (std::uint32_t x = 0; x < 400; ++x) {
            // Four bytes per pixel, row by row: pixel (2, 1) starts at (400 + 2) * 4 = 1608. Only
            // the first channel is tested, and values below 128 are skipped as background or faint
            // glyph edges.
            if (pixels[(y * 400 + x) * 4] < 128) {
                continue;
            }
            // Tests the pixel's centre, so a pixel that touches a rectangle's edge counts by where
            // its middle lies.
            const engine::Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            (at.rect.contains(p) || in.rect.contains(p) ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 60) << "both labels are visible";
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace vosk_client
