/*
 * Checks what the GUI hands to ImGui by reading the finished draw data: window order and clicks by
 * layer, hover tooltips, painter geometry, and a window with more vertices than 16-bit indices
 * address. The tests drive a GuiContext directly, without an app: begin_frame takes the events,
 * things are reserved or painted inside an area, and draw_data is read after end_frame. Pointer
 * position, held buttons and focus carry over between the frames of one context, so the order of
 * the frames in a test matters.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/tests/gui_test_support.hpp"
#include "engine/gui/text_layout.hpp"

namespace engine {
namespace {

// Four overlapping windows, drawn in the code order given, each with one clickable rectangle.
struct LayeredFrame {
    GuiContext gui;
    // Listed from the topmost layer down, the reverse of the expected draw order, so windows drawn
    // merely in code order would fail the test.
    std::vector<std::pair<std::string, GuiLayer>> windows{{"tip", GuiLayer::Tooltip},
                                                          {"front", GuiLayer::Foreground},
                                                          {"middle", GuiLayer::Middle},
                                                          {"back", GuiLayer::Background}};

    // Runs one whole frame and returns each window's response by id. All windows share one
    // position and size, so a pointer at (50, 50) is inside every clickable rectangle and the
    // responses show which window won it.
    std::map<std::string, Response> frame(std::vector<GuiEvent> events) {
        gui.begin_frame(test::frame_input(std::move(events)));
        std::map<std::string, Response> out;
        for (const auto& [id, layer] : windows) {
            AreaOptions o;
            o.id = id;
            o.layer = layer;
            o.fixed_pos = Vec2{10.0f, 10.0f};
            o.fixed_size = Vec2{100.0f, 100.0f};
            o.frame = true;
            // As the topmost window the tooltip would otherwise take the click meant for the
            // window under it.
            o.interactable = layer != GuiLayer::Tooltip;
            begin_area(gui, o);
            out[id] = reserve(gui, "hit", Rect{Vec2{20.0f, 20.0f}, Vec2{80.0f, 80.0f}}, Sense::Click);
            end_area(gui);
        }
        gui.end_frame();
        return out;
    }

    // Returns the window ids from back to front, as ImGui renders its command lists in array
    // order. The id is the part of the owner name after `###`, so each name must contain that
    // marker.
    std::vector<std::string> draw_order() const {
        std::vector<std::string> out;
        const ImDrawData* d = gui.draw_data();
        for (int i = 0; i < d->CmdListsCount; ++i) {
            const std::string owner = d->CmdLists[i]->_OwnerName;
            out.push_back(owner.substr(owner.find("###") + 3));
        }
        return out;
    }
};

TEST(GuiLayers, decide_draw_order_and_which_window_takes_a_click) {
    LayeredFrame f;
    f.frame({});
    EXPECT_EQ(f.draw_order(), (std::vector<std::string>{"back", "middle", "front", "tip"}));

    f.frame({GuiPointerMoved{Vec2{50.0f, 50.0f}}});
    f.frame({GuiPointerButton{MouseButton::Left, true}});
    auto r = f.frame({GuiPointerButton{MouseButton::Left, false}});
    EXPECT_TRUE(r["front"].clicked);
    EXPECT_FALSE(r["middle"].clicked);
    EXPECT_FALSE(r["back"].clicked);
    EXPECT_FALSE(r["tip"].clicked);

    // Clicking a lower window (focus) does not lift it above a higher layer.
    f.windows = {{"back", GuiLayer::Background}, {"middle", GuiLayer::Middle}};
    // The pointer still rests at (50, 50), and with the two upper windows left out the press lands
    // on "middle". ImGui normally brings a window that gets the focus to the front, which must not
    // carry it past "front" here.
    f.frame({GuiPointerButton{MouseButton::Left, true}});
    f.frame({GuiPointerButton{MouseButton::Left, false}});
    f.windows = {{"tip", GuiLayer::Tooltip},
                 {"front", GuiLayer::Foreground},
                 {"middle", GuiLayer::Middle},
                 {"back", GuiLayer::Background}};
    f.frame({});
    EXPECT_EQ(f.draw_order(), (std::vector<std::string>{"back", "middle", "front", "tip"}));
}

// The rectangle covers only the upper left 100 by 20 of a 200 by 50 area: (150, 40) is inside the
// window but off the rectangle, (50, 10) is on it.
TEST(GuiLayers, a_hover_text_tooltip_shows_only_while_hovered) {
    GuiContext gui;
    auto frame = [&](std::vector<GuiEvent> events) {
        gui.begin_frame(test::frame_input(std::move(events)));
        AreaOptions o;
        o.id = "bar";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        o.fixed_size = Vec2{200.0f, 50.0f};
        begin_area(gui, o);
        const Response r = reserve(gui, "b", Rect{Vec2{0.0f, 0.0f}, Vec2{100.0f, 20.0f}}, Sense::Click);
        show_hover_text(gui, r, "The whole caption");
        end_area(gui);
        gui.end_frame();
        std::vector<std::string> owners;
        const ImDrawData* d = gui.draw_data();
        for (int i = 0; i < d->CmdListsCount; ++i) {
            // Copied, because the draw lists belong to the context and the next frame reuses them.
            owners.emplace_back(d->CmdLists[i]->_OwnerName);
        }
        return owners;
    };
    auto has_tooltip = [](const std::vector<std::string>& owners) {
        return std::any_of(owners.begin(), owners.end(),
                           [](const std::string& o) { return o.find("###__tooltip") != std::string::npos; });
    };
    EXPECT_FALSE(has_tooltip(frame({GuiPointerMoved{Vec2{150.0f, 40.0f}}})));
    // The result of the frame that moves the pointer is dropped; the tooltip is looked for one
    // frame later.
    frame({GuiPointerMoved{Vec2{50.0f, 10.0f}}});
    EXPECT_TRUE(has_tooltip(frame({})));
}

TEST(Painter, draws_textures_and_fans_and_skips_bad_indices) {
    GuiContext gui;
    gui.begin_frame(test::frame_input());
    AreaOptions o;
    o.id = "p";
    o.fixed_pos = Vec2{0.0f, 0.0f};
    o.fixed_size = Vec2{100.0f, 100.0f};
    begin_area(gui, o);
    Painter p(gui);
    EXPECT_TRUE(p.is_visible(Rect{Vec2{10.0f, 10.0f}, Vec2{20.0f, 20.0f}}));
    EXPECT_FALSE(p.is_visible(Rect{Vec2{300.0f, 300.0f}, Vec2{310.0f, 310.0f}}));
    p.image(TextureId{42}, Rect{Vec2{0.0f, 0.0f}, Vec2{32.0f, 32.0f}}, UvRect{Vec2{0.25f, 0.0f}, Vec2{0.5f, 1.0f}});
    const std::vector<Vec2> fan{{16, 16}, {16, 0}, {0, 0}, {0, 16}};
    // Vertices 0 to 3 exist: the first two triples cover a 16 by 16 square, and the last one
    // reaches past the end. It must not take the valid triangles down with it.
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3, 0, 3, 9};
    p.triangles(fan, indices, Color32{40, 40, 40, 160});
    end_area(gui);
    gui.end_frame();

    const ImDrawData* d = gui.draw_data();
    ASSERT_EQ(d->CmdListsCount, 1);
    const ImDrawList* list = d->CmdLists[0];
    bool found_texture = false;
    unsigned fan_elements = 0;
    // A change of texture starts a new draw command, so the image has one of its own: a quad of
    // two triangles, 6 indices. Everything else is counted as the fan, so a window background
    // would break that count.
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (from_imgui_texture(cmd.TextureId) == TextureId{42}) {
            found_texture = true;
            EXPECT_EQ(cmd.ElemCount, 6u);
        } else {
            fan_elements += cmd.ElemCount;
        }
    }
    EXPECT_TRUE(found_texture);
    EXPECT_EQ(fan_elements, 6u); // two triangles; the one naming vertex 9 is skipped
    // The image was painted first, so vertex 0 is its corner on the left edge of the UvRect.
    EXPECT_FLOAT_EQ(list->VtxBuffer[0].uv.x, 0.25f);
}

// The triangles a frame's draw list holds, each as its three vertices in order.
std::vector<ImDrawVert> drawn_triangles(const ImDrawList& list) {
    std::vector<ImDrawVert> out;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
            // An element counts from its command's IdxOffset and an index from its VtxOffset.
            // Without them the wrong vertices are read once a list has commands with offsets other
            // than zero.
            out.push_back(
                list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])]);
        }
    }
    return out;
}

// Runs `paint` in a fresh context, so two calls start from equal state and their triangles can be
// compared vertex by vertex. Any number of draw lists other than one gives an empty result, which
// covers a paint that draws nothing.
std::vector<ImDrawVert> painted(const std::function<void(Painter&)>& paint) {
    GuiContext gui;
    gui.begin_frame(test::frame_input());
    AreaOptions o;
    o.id = "p";
    o.fixed_pos = Vec2{0.0f, 0.0f};
    o.fixed_size = Vec2{400.0f, 400.0f};
    begin_area(gui, o);
    Painter p(gui);
    paint(p);
    end_area(gui);
    gui.end_frame();
    const ImDrawData* d = gui.draw_data();
    return d->CmdListsCount == 1 ? drawn_triangles(*d->CmdLists[0]) : std::vector<ImDrawVert>{};
}

// A fan shares its vertices: it draws what the same triangles given one by one draw, in the same
// order, also for a fan of more rim points than one piece of it holds.
TEST(Painter, a_fan_draws_the_triangles_of_its_rim_in_order) {
    for (const std::size_t rim_points : {0u, 1u, 2u, 9u, 5000u}) {
        const Vec2 centre{200.0f, 200.0f};
        std::vector<Vec2> rim;
        for (std::size_t i = 0; i < rim_points; ++i) {
            // Steps of 0.001 radians keep even 5000 points within 5 radians, less than a full
            // turn, so the fan does not overlap itself.
            const float a = static_cast<float>(i) * 0.001f;
            rim.push_back(centre + Vec2{std::cos(a), std::sin(a)} * 150.0f);
        }
        std::vector<Vec2> vertices{centre};
        vertices.insert(vertices.end(), rim.begin(), rim.end());
        std::vector<std::uint32_t> indices;
        // Triangle i joins the centre, vertex 0, to vertices i and i + 1. For 9 rim points there
        // are 10 vertices, so i runs from 1 to 8. The centre is present even without a rim, so
        // size() - 1 cannot wrap below zero.
        for (std::uint32_t i = 1; i < vertices.size() - 1 && rim_points > 1; ++i) {
            indices.insert(indices.end(), {0, i, i + 1});
        }
        const Color32 colour{40, 40, 40, 160};
        const std::vector<ImDrawVert> fan = painted([&](Painter& p) { p.fan(centre, rim, colour); });
        const std::vector<ImDrawVert> one_by_one = painted([&](Painter& p) { p.triangles(vertices, indices, colour); });
        ASSERT_EQ(fan.size(), one_by_one.size()) << rim_points;
        // Equal sizes would also hold if both ways drew nothing, so the count is checked by
        // itself: 9 rim points give 3 * 8 = 24 vertices.
        EXPECT_EQ(fan.size(), rim_points < 2 ? 0 : 3 * (rim_points - 1)) << rim_points;
        for (std::size_t i = 0; i < fan.size(); ++i) {
            EXPECT_EQ(fan[i].pos.x, one_by_one[i].pos.x) << rim_points << " vertex " << i;
            EXPECT_EQ(fan[i].pos.y, one_by_one[i].pos.y) << rim_points << " vertex " << i;
            EXPECT_EQ(fan[i].uv.x, one_by_one[i].uv.x) << rim_points << " vertex " << i;
            EXPECT_EQ(fan[i].uv.y, one_by_one[i].uv.y) << rim_points << " vertex " << i;
            EXPECT_EQ(fan[i].col, one_by_one[i].col) << rim_points << " vertex " << i;
        }
    }
}

// More vertices in one window than 16-bit indices reach (a screen full of item names): the frame
// ends, and the window's draw list is split into commands, each within reach of its vertex offset.
TEST(GuiLayers, a_window_past_what_16_bit_indices_reach_splits_into_commands) {
    GuiContext gui;
    gui.begin_frame(GuiFrameInput{Vec2{1920.0f, 1080.0f}, 1.0f / 60.0f, {}});
    AreaOptions o;
    o.id = "names";
    o.fixed_pos = Vec2{0.0f, 0.0f};
    o.fixed_size = Vec2{1920.0f, 1080.0f};
    begin_area(gui, o);
    const TextFormat small{FontFamily::proportional(), 8.0f, Color32::white(), false};
    // The first two bytes are one character, so a row has 300 glyphs. At 4 vertices each, 130 rows
    // come to 156000 vertices if none is clipped, well past 65536; their 130 * 8 = 1040 points of
    // height fit the 1080 of the window.
    const std::string row = "\xC3\xA9" + std::string(299, 'W'); // not plain ASCII: drawn by ImGui
    for (int r = 0; r < 130; ++r) {
        paint_line(gui, row, small, Vec2{0.0f, 8.0f * static_cast<float>(r)});
    }
    // Must be read while the area is open, as ImGui gives the list of the current window. The
    // count later picks this list out of the draw data.
    const int vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    end_area(gui);
    gui.end_frame();
    ASSERT_GT(vertices, 1 << 16);
    const ImDrawData* data = gui.draw_data();
    ASSERT_NE(data, nullptr);
    bool found = false;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        if (list->VtxBuffer.Size != vertices) {
            continue;
        }
        found = true;
        EXPECT_GT(list->CmdBuffer.Size, 1);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
                ASSERT_LT(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(i)], static_cast<unsigned>(vertices));
            }
        }
        // An index that wrapped around would still be below the vertex count and pass the loop
        // above. Only reaching the very last vertex shows that the offsets moved along with the
        // text.
        EXPECT_EQ(list->CmdBuffer.back().VtxOffset + list->IdxBuffer.back(), static_cast<unsigned>(vertices - 1))
            << "the last glyph's last vertex is reached";
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace engine
