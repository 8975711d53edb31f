#pragma once

// Painting into the current GUI window (its clip rectangle applies). Screen points. Main thread,
// inside a frame and an area.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"

struct ImDrawList;
struct ImDrawVert;

namespace engine {

class Painter {
public:
    explicit Painter(GuiContext& gui);

    // Whether `rect` meets the clip rectangle (nothing painted outside it shows).
    [[nodiscard]] bool is_visible(const Rect& rect) const;
    [[nodiscard]] Rect clip_rect() const;

    void image(TextureId texture, const Rect& rect, const UvRect& uv, Color32 tint = Color32::white());
    void rect_filled(const Rect& rect, Color32 color, float rounding = 0.0f);
    // A stroke of `width` centred on the rectangle's edges.
    void rect_stroke(const Rect& rect, float width, Color32 color, float rounding = 0.0f);
    // Untextured triangles; `indices` name `vertices` three at a time. Out-of-range indices are
    // skipped with their triangle.
    void triangles(std::span<const Vec2> vertices, std::span<const std::uint32_t> indices, Color32 color);
    // An untextured fan: the triangle (centre, rim[i], rim[i + 1]) for every two neighbouring rim
    // points, the vertices shared (a cooldown sweep). Nothing for fewer than two rim points.
    void fan(Vec2 centre, std::span<const Vec2> rim, Color32 color);
    void line(Vec2 a, Vec2 b, float width, Color32 color);

private:
    GuiContext* gui_;
};

// Shapes written one after another through one reservation of the current window's draw list,
// each vertex for vertex and index for index as the call it names would write it alone; what was
// reserved and not written is given back when the batch ends. For the few shapes a widget paints in
// every frame (an item cell's sweep and quantity): one reservation instead of one a shape. Reserve
// at least what the calls write (each says how much, well under 65,536 vertices in all), and paint
// nothing else into the window while a batch is open.
class PaintBatch {
public:
    PaintBatch(GuiContext& gui, int vertices, int indices);
    PaintBatch(const PaintBatch&) = delete;
    PaintBatch& operator=(const PaintBatch&) = delete;
    ~PaintBatch();

    // As `Painter::fan`: rim.size() + 1 vertices and 3 (rim.size() - 1) indices, none for fewer than
    // two rim points.
    void fan(Vec2 centre, std::span<const Vec2> rim, Color32 color);
    // As `Painter::rect_filled` without rounding: 4 vertices and 6 indices.
    void rect_filled(const Rect& rect, Color32 color);
    // As `paint_line(gui, glyphs, text, format, pos)` paints printable ASCII in an upright format of
    // `color` and of `glyphs`' size, which is not 0: 4 vertices and 6 indices a character.
    void line(const AsciiGlyphs& glyphs, std::string_view text, Color32 color, Vec2 pos);

private:
    // Written through these local cursors and stored back once: through the list's own, every
    // vertex stored would make them be read again.
    ImDrawList* list_;
    ImDrawVert* vtx_;
    std::uint16_t* idx_;
    std::uint16_t* idx_begin_;
    unsigned int current_; // the index of the next vertex
};

} // namespace engine
