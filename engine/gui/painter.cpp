#include "engine/gui/painter.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace engine {

namespace {

ImVec2 im(Vec2 v) {
    return ImVec2(v.x, v.y);
}

ImDrawList* draw_list(GuiContext& gui) {
    gui.activate();
    return ImGui::GetWindowDrawList();
}

} // namespace

Painter::Painter(GuiContext& gui) : gui_(&gui) {}

Rect Painter::clip_rect() const {
    ImDrawList* list = draw_list(*gui_);
    const ImVec2 min = list->GetClipRectMin();
    const ImVec2 max = list->GetClipRectMax();
    return Rect{Vec2{min.x, min.y}, Vec2{max.x, max.y}};
}

bool Painter::is_visible(const Rect& rect) const {
    return clip_rect().intersects(rect);
}

void Painter::image(TextureId texture, const Rect& rect, const UvRect& uv, Color32 tint) {
    draw_list(*gui_)->AddImage(to_imgui_texture(texture), im(rect.min), im(rect.max), im(uv.min), im(uv.max),
                               tint.packed());
}

void Painter::rect_filled(const Rect& rect, Color32 color, float rounding) {
    draw_list(*gui_)->AddRectFilled(im(rect.min), im(rect.max), color.packed(), rounding);
}

void Painter::rect_stroke(const Rect& rect, float width, Color32 color, float rounding) {
    draw_list(*gui_)->AddRect(im(rect.min), im(rect.max), color.packed(), rounding, 0, width);
}

void Painter::triangles(std::span<const Vec2> vertices, std::span<const std::uint32_t> indices, Color32 color) {
    ImDrawList* list = draw_list(*gui_);
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const auto valid = [&](std::size_t i) {
        return indices[i] < vertices.size() && indices[i + 1] < vertices.size() && indices[i + 2] < vertices.size();
    };
    int count = 0;
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        count += valid(i) ? 3 : 0;
    }
    // A small mesh (a cooldown sweep) reserves room for all its triangles at once; a large one per
    // triangle, so that no reservation runs past what 16-bit indices reach.
    constexpr int batch_limit = 3 * 4096;
    if (count > 0 && count <= batch_limit) {
        list->PrimReserve(count, count);
    }
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        if (!valid(i)) {
            continue;
        }
        if (count > batch_limit) {
            list->PrimReserve(3, 3);
        }
        const auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
        for (std::size_t k = i; k < i + 3; ++k) {
            list->PrimWriteVtx(im(vertices[indices[k]]), uv, color.packed());
        }
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    }
}

void Painter::line(Vec2 a, Vec2 b, float width, Color32 color) {
    draw_list(*gui_)->AddLine(im(a), im(b), color.packed(), width);
}

} // namespace engine
