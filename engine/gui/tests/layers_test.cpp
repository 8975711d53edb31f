#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/tests/gui_test_support.hpp"

namespace engine {
namespace {

// Four overlapping windows, drawn in the code order given, each with one clickable rectangle.
struct LayeredFrame {
    GuiContext gui;
    std::vector<std::pair<std::string, GuiLayer>> windows{{"tip", GuiLayer::Tooltip},
                                                          {"front", GuiLayer::Foreground},
                                                          {"middle", GuiLayer::Middle},
                                                          {"back", GuiLayer::Background}};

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
            o.interactable = layer != GuiLayer::Tooltip;
            begin_area(gui, o);
            out[id] = reserve(gui, "hit", Rect{Vec2{20.0f, 20.0f}, Vec2{80.0f, 80.0f}}, Sense::Click);
            end_area(gui);
        }
        gui.end_frame();
        return out;
    }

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
    f.frame({GuiPointerButton{MouseButton::Left, true}});
    f.frame({GuiPointerButton{MouseButton::Left, false}});
    f.windows = {{"tip", GuiLayer::Tooltip},
                 {"front", GuiLayer::Foreground},
                 {"middle", GuiLayer::Middle},
                 {"back", GuiLayer::Background}};
    f.frame({});
    EXPECT_EQ(f.draw_order(), (std::vector<std::string>{"back", "middle", "front", "tip"}));
}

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
            owners.emplace_back(d->CmdLists[i]->_OwnerName);
        }
        return owners;
    };
    auto has_tooltip = [](const std::vector<std::string>& owners) {
        return std::any_of(owners.begin(), owners.end(),
                           [](const std::string& o) { return o.find("###__tooltip") != std::string::npos; });
    };
    EXPECT_FALSE(has_tooltip(frame({GuiPointerMoved{Vec2{150.0f, 40.0f}}})));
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
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3, 0, 3, 9};
    p.triangles(fan, indices, Color32{40, 40, 40, 160});
    end_area(gui);
    gui.end_frame();

    const ImDrawData* d = gui.draw_data();
    ASSERT_EQ(d->CmdListsCount, 1);
    const ImDrawList* list = d->CmdLists[0];
    bool found_texture = false;
    unsigned fan_elements = 0;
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
    EXPECT_FLOAT_EQ(list->VtxBuffer[0].uv.x, 0.25f);
}

} // namespace
} // namespace engine
