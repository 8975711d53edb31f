#include "engine/gui/painter.hpp"

#include <algorithm>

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
    const ImU32 col = color.packed();
    const auto valid = [&](std::size_t i) {
        return indices[i] < vertices.size() && indices[i + 1] < vertices.size() && indices[i + 2] < vertices.size();
    };
    int count = 0;
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        count += valid(i) ? 3 : 0;
    }
    if (count == 0) {
        return;
    }
    // A small mesh reserves room for all its triangles at once; a large one per triangle, so that
    // no reservation runs past what 16-bit indices reach.
    constexpr int batch_limit = 3 * 4096;
    if (count > batch_limit) {
        for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
            if (!valid(i)) {
                continue;
            }
            list->PrimReserve(3, 3);
            const auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
            for (std::size_t k = i; k < i + 3; ++k) {
                list->PrimWriteVtx(im(vertices[indices[k]]), uv, col);
            }
            list->PrimWriteIdx(base);
            list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
            list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
        }
        return;
    }
    list->PrimReserve(count, count);
    // Written through local cursors, stored back once: through the list's own, every vertex
    // stored would make the cursors be read again.
    ImDrawVert* vtx = list->_VtxWritePtr;
    ImDrawIdx* idx = list->_IdxWritePtr;
    unsigned int current = list->_VtxCurrentIdx;
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        if (!valid(i)) {
            continue;
        }
        vtx[0] = ImDrawVert{im(vertices[indices[i]]), uv, col};
        vtx[1] = ImDrawVert{im(vertices[indices[i + 1]]), uv, col};
        vtx[2] = ImDrawVert{im(vertices[indices[i + 2]]), uv, col};
        idx[0] = static_cast<ImDrawIdx>(current);
        idx[1] = static_cast<ImDrawIdx>(current + 1);
        idx[2] = static_cast<ImDrawIdx>(current + 2);
        vtx += 3;
        idx += 3;
        current += 3;
    }
    list->_VtxWritePtr = vtx;
    list->_IdxWritePtr = idx;
    list->_VtxCurrentIdx = current;
}

void Painter::fan(Vec2 centre, std::span<const Vec2> rim, Color32 color) {
    if (rim.size() < 2) {
        return;
    }
    ImDrawList* list = draw_list(*gui_);
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const ImU32 col = color.packed();
    // In pieces of at most this many rim points, each with a centre of its own, so that no
    // reservation runs past what 16-bit indices reach; neighbouring pieces share a rim point.
    constexpr std::size_t piece = 4096;
    for (std::size_t first = 0; first + 1 < rim.size(); first += piece - 1) {
        const std::size_t count = std::min(piece, rim.size() - first);
        const auto triangles = static_cast<unsigned int>(count - 1);
        list->PrimReserve(static_cast<int>(triangles * 3), static_cast<int>(count + 1));
        ImDrawVert* vtx = list->_VtxWritePtr;
        ImDrawIdx* idx = list->_IdxWritePtr;
        const unsigned int base = list->_VtxCurrentIdx;
        *vtx++ = ImDrawVert{im(centre), uv, col};
        for (std::size_t i = first; i < first + count; ++i) {
            *vtx++ = ImDrawVert{im(rim[i]), uv, col};
        }
        for (unsigned int t = 1; t <= triangles; ++t) {
            idx[0] = static_cast<ImDrawIdx>(base);
            idx[1] = static_cast<ImDrawIdx>(base + t);
            idx[2] = static_cast<ImDrawIdx>(base + t + 1);
            idx += 3;
        }
        list->_VtxWritePtr = vtx;
        list->_IdxWritePtr = idx;
        list->_VtxCurrentIdx = base + static_cast<unsigned int>(count) + 1;
    }
}

void Painter::line(Vec2 a, Vec2 b, float width, Color32 color) {
    draw_list(*gui_)->AddLine(im(a), im(b), color.packed(), width);
}

} // namespace engine
