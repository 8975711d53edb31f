#pragma once

// Headless frames of one dialog: a frameless GUI area at (100, 50), 400 × 300 points, in which the
// dialog draws with the test's bindings, and queries on the frame's draw list.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client::test {

inline constexpr engine::Vec2 dialog_origin{100.0f, 50.0f};

constexpr engine::Vec2 v(float x, float y) {
    return engine::Vec2{x, y};
}

// The sound requests the widgets sent, read once each.
struct Sounds {
    engine::Events<UiSoundEvent> events;
    std::uint64_t cursor = 0;
    std::vector<std::uint16_t> read() {
        std::vector<std::uint16_t> out;
        for (const UiSoundEvent& e : engine::EventIn<UiSoundEvent>(&events, &cursor).read()) {
            out.push_back(e.id);
        }
        return out;
    }
};

// A textured rectangle of the draw list (two triangles of four vertices).
struct Quad {
    engine::Rect rect;
    engine::UvRect uv;
    engine::Rect clip;
    std::uint32_t colour = 0;
};

struct DialogFrames {
    engine::GuiContext gui;
    Dialog dialog;
    DataBindings bindings;
    engine::Vec2 size{400.0f, 300.0f}; // of the area
    std::function<void(engine::GuiContext&, DataBindings&)> content = [](engine::GuiContext&, DataBindings&) {};

    void frame(std::vector<engine::GuiEvent> events = {}) {
        gui.begin_frame(engine::GuiFrameInput{engine::Vec2{800.0f, 600.0f}, 1.0f / 60.0f, std::move(events)});
        engine::AreaOptions area;
        area.id = "dialog";
        area.fixed_pos = dialog_origin;
        area.fixed_size = size;
        engine::begin_area(gui, area);
        dialog.draw(gui, bindings, content);
        engine::end_area(gui);
        gui.end_frame();
    }
    void move_to(engine::Vec2 p) { frame({engine::GuiPointerMoved{p}}); }
    // Moves there, presses and releases, one frame each: the last frame is the click's.
    void click(engine::Vec2 p) {
        move_to(p);
        frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
        frame({engine::GuiPointerButton{engine::MouseButton::Left, false}});
    }
    void wheel(float notches) { frame({engine::GuiScroll{engine::Vec2{0.0f, notches}}}); }

    // The textured rectangles of a texture in the last frame, in drawing order.
    [[nodiscard]] std::vector<Quad> quads(engine::TextureId texture, bool dialog_only = false) const {
        std::vector<Quad> out;
        const ImDrawData* data = gui.draw_data();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            if (dialog_only && std::string_view(list->_OwnerName) != "dialog###dialog") {
                continue;
            }
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (engine::from_imgui_texture(cmd.TextureId) != texture) {
                    continue;
                }
                for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
                    Quad q{engine::Rect{engine::Vec2{1e9f}, engine::Vec2{-1e9f}}, {}, {}, 0};
                    q.uv = engine::UvRect{engine::Vec2{1e9f}, engine::Vec2{-1e9f}};
                    for (unsigned k = 0; k < 6; ++k) {
                        const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)]];
                        q.rect.min = glm::min(q.rect.min, engine::Vec2{v.pos.x, v.pos.y});
                        q.rect.max = glm::max(q.rect.max, engine::Vec2{v.pos.x, v.pos.y});
                        q.uv.min = glm::min(q.uv.min, engine::Vec2{v.uv.x, v.uv.y});
                        q.uv.max = glm::max(q.uv.max, engine::Vec2{v.uv.x, v.uv.y});
                        q.colour = v.col;
                    }
                    q.clip = engine::Rect{engine::Vec2{cmd.ClipRect.x, cmd.ClipRect.y},
                                          engine::Vec2{cmd.ClipRect.z, cmd.ClipRect.w}};
                    out.push_back(q);
                }
            }
        }
        return out;
    }
    // The glyph quads of the font atlas drawn in a colour by the dialog's own window.
    [[nodiscard]] std::vector<Quad> glyphs(engine::Color32 colour) const {
        std::vector<Quad> out;
        for (Quad& q : quads(engine::TextureId::font_atlas(), true)) {
            if (q.colour == colour.packed()) {
                out.push_back(q);
            }
        }
        return out;
    }
    // A window of this name drew something in the last frame.
    [[nodiscard]] bool window_drew(std::string_view name) const {
        const ImDrawData* data = gui.draw_data();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            if (list->_OwnerName != nullptr &&
                std::string_view(list->_OwnerName).find(name) != std::string_view::npos && list->VtxBuffer.Size > 0) {
                return true;
            }
        }
        return false;
    }
    // Whether a glyph of the character was drawn in the colour.
    [[nodiscard]] bool drew_character(char32_t c, engine::Color32 colour) {
        gui.activate();
        const ImFontGlyph* glyph =
            gui.font(engine::FontFamily::proportional())->FindGlyphNoFallback(static_cast<ImWchar>(c));
        if (glyph == nullptr) {
            return false;
        }
        for (const Quad& q : glyphs(colour)) {
            if (q.uv.min == engine::Vec2{glyph->U0, glyph->V0}) {
                return true;
            }
        }
        return false;
    }
};

inline UiSprite sprite(std::uint64_t texture, float width, float height) {
    return UiSprite{engine::TextureId{texture}, engine::UvRect{{0.0f, 0.0f}, {0.5f, 0.25f}}, width, height};
}

} // namespace vosk_client::test
