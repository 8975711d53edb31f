#pragma once

// Painting into the current GUI window (its clip rectangle applies). Screen points. Main thread,
// inside a frame and an area.

#include <span>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"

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

} // namespace engine
