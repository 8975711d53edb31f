#pragma once

// A sprite ready to paint: the texture, its rectangle in texture coordinates and its pixel size.

#include "engine/core/math.hpp"
#include "engine/gui/gui_types.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

struct UiSprite {
    engine::TextureId texture_id;
    engine::UvRect uv;
    float width = 0.0f;
    float height = 0.0f;

    // Paints the sprite unscaled with its top-left corner at `pos` (screen points).
    void draw(engine::GuiContext& gui, engine::Vec2 pos) const;
    // Paints the sprite into `rect`.
    void draw_stretched(engine::GuiContext& gui, const engine::Rect& rect) const;

    bool operator==(const UiSprite&) const = default;
};

} // namespace vosk_client
