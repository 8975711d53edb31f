#include "engine/gui/painter.hpp"

#include <algorithm>
#include <type_traits>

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

// An axis-aligned quad from `a` (top left) to `c` (bottom right) as ImDrawList::PrimRectUV writes
// it: the corners clockwise from the top left, two triangles, through the caller's cursors.
[[gnu::always_inline]] inline void put_quad(ImDrawVert*& vtx, ImDrawIdx*& idx, unsigned int& current, ImVec2 a,
                                            ImVec2 c, ImVec2 uv_a, ImVec2 uv_c, ImU32 col) {
    idx[0] = static_cast<ImDrawIdx>(current);
    idx[1] = static_cast<ImDrawIdx>(current + 1);
    idx[2] = static_cast<ImDrawIdx>(current + 2);
    idx[3] = static_cast<ImDrawIdx>(current);
    idx[4] = static_cast<ImDrawIdx>(current + 2);
    idx[5] = static_cast<ImDrawIdx>(current + 3);
    vtx[0] = ImDrawVert{a, uv_a, col};
    vtx[1] = ImDrawVert{ImVec2(c.x, a.y), ImVec2(uv_c.x, uv_a.y), col};
    vtx[2] = ImDrawVert{c, uv_c, col};
    vtx[3] = ImDrawVert{ImVec2(a.x, c.y), ImVec2(uv_a.x, uv_c.y), col};
    vtx += 4;
    idx += 6;
    current += 4;
}

} // namespace

static_assert(std::is_same_v<ImDrawIdx, std::uint16_t>, "PaintBatch writes 16-bit indices");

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
    // In pieces of at most this many rim points, each with a centre of its own, so that no
    // reservation runs past what 16-bit indices reach; neighbouring pieces share a rim point.
    constexpr std::size_t piece = 4096;
    for (std::size_t first = 0; first + 1 < rim.size(); first += piece - 1) {
        const std::size_t count = std::min(piece, rim.size() - first);
        PaintBatch batch(*gui_, static_cast<int>(count + 1), static_cast<int>(3 * (count - 1)));
        batch.fan(centre, rim.subspan(first, count), color);
    }
}

void Painter::line(Vec2 a, Vec2 b, float width, Color32 color) {
    draw_list(*gui_)->AddLine(im(a), im(b), color.packed(), width);
}

PaintBatch::PaintBatch(GuiContext& gui, int vertices, int indices) : list_(draw_list(gui)) {
    ImDrawList& list = *list_;
    // The room is taken when the batch ends, as much as was written; only a reservation that does
    // not fit, or that needs a new vertex offset, goes through ImGui's (its room given back here).
    if (list.VtxBuffer.Size + vertices > list.VtxBuffer.Capacity ||
        list.IdxBuffer.Size + indices > list.IdxBuffer.Capacity ||
        list._VtxCurrentIdx + static_cast<unsigned int>(vertices) >= (1u << 16)) {
        list.PrimReserve(indices, vertices);
        list.VtxBuffer.Size -= vertices;
        list.IdxBuffer.Size -= indices;
        list.CmdBuffer[list.CmdBuffer.Size - 1].ElemCount -= static_cast<unsigned int>(indices);
    }
    vtx_ = list.VtxBuffer.Data + list.VtxBuffer.Size;
    idx_ = list.IdxBuffer.Data + list.IdxBuffer.Size;
    idx_begin_ = idx_;
    current_ = list._VtxCurrentIdx;
}

PaintBatch::~PaintBatch() {
    ImDrawList& list = *list_;
    list.VtxBuffer.Size = static_cast<int>(vtx_ - list.VtxBuffer.Data);
    list.IdxBuffer.Size = static_cast<int>(idx_ - list.IdxBuffer.Data);
    list.CmdBuffer[list.CmdBuffer.Size - 1].ElemCount += static_cast<unsigned int>(idx_ - idx_begin_);
    list._VtxWritePtr = vtx_;
    list._IdxWritePtr = idx_;
    list._VtxCurrentIdx = current_;
}

void PaintBatch::fan(Vec2 centre, std::span<const Vec2> rim, Color32 color) {
    if (rim.size() < 2) {
        return;
    }
    const ImVec2 uv = list_->_Data->TexUvWhitePixel;
    const ImU32 col = color.packed();
    ImDrawVert* vtx = vtx_;
    ImDrawIdx* idx = idx_;
    const unsigned int base = current_;
    *vtx++ = ImDrawVert{im(centre), uv, col};
    for (const Vec2 p : rim) {
        *vtx++ = ImDrawVert{im(p), uv, col};
    }
    const auto triangles = static_cast<unsigned int>(rim.size() - 1);
    for (unsigned int t = 1; t <= triangles; ++t) {
        idx[0] = static_cast<ImDrawIdx>(base);
        idx[1] = static_cast<ImDrawIdx>(base + t);
        idx[2] = static_cast<ImDrawIdx>(base + t + 1);
        idx += 3;
    }
    vtx_ = vtx;
    idx_ = idx;
    current_ = base + static_cast<unsigned int>(rim.size()) + 1;
}

void PaintBatch::rect_filled(const Rect& rect, Color32 color) {
    const ImU32 col = color.packed();
    if ((col & IM_COL32_A_MASK) == 0) {
        return; // as ImGui leaves a clear rectangle out
    }
    const ImVec2 uv = list_->_Data->TexUvWhitePixel;
    put_quad(vtx_, idx_, current_, ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), uv, uv, col);
}

void PaintBatch::line(const AsciiGlyphs& glyphs, std::string_view text, Color32 color, Vec2 pos) {
    // As ImFont::RenderText: pixel-aligned (truncated toward zero), the whole line left out when it
    // lies above or below the clip rectangle, and each glyph when it lies left or right of it.
    const ImVec4 clip = list_->_CmdHeader.ClipRect;
    const ImU32 col = color.packed();
    float x = static_cast<float>(static_cast<int>(pos.x));
    const float y = static_cast<float>(static_cast<int>(pos.y));
    if ((col & IM_COL32_A_MASK) == 0 || y > clip.w || y + glyphs.line_height < clip.y) {
        return;
    }
    const ImU32 untinted = col | ~IM_COL32_A_MASK;
    ImDrawVert* vtx = vtx_;
    ImDrawIdx* idx = idx_;
    unsigned int current = current_;
    using Kind = AsciiGlyphs::Quad::Kind;
    for (const char c : text) {
        const AsciiGlyphs::Quad& q = glyphs.quads[static_cast<unsigned char>(c) - AsciiGlyphs::first];
        if (q.kind >= Kind::Tinted) {
            const float x1 = x + q.x0;
            const float x2 = x + q.x1;
            if (x1 <= clip.z && x2 >= clip.x) {
                const float y1 = y + q.y0;
                const float y2 = y + q.y1;
                const ImU32 glyph_col = q.kind == Kind::Coloured ? untinted : col;
                put_quad(vtx, idx, current, ImVec2(x1, y1), ImVec2(x2, y2), ImVec2(q.u0, q.v0), ImVec2(q.u1, q.v1),
                         glyph_col);
            }
        }
        x += q.advance; // 0 for a missing glyph
    }
    vtx_ = vtx;
    idx_ = idx;
    current_ = current;
}

} // namespace engine
