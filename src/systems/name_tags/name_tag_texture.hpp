#pragma once

// Turns a laid-out name into its own texture: every glyph is copied out of the GUI's font atlas,
// rows 8 pixels apart with a 4-pixel margin, and a dark outline is grown around the text
// from its alpha. Then the text lines become rectangles ready to copy onto every tag of that name.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/core/math.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/cpu/image.hpp"
#include "src/resources/name_tag_cache.hpp"

namespace vosk_client {

struct NameTagBitmap {
    engine::Image image;
    engine::Vec2 content_size{0.0f};
    std::vector<engine::Vec4> line_rects; // left, top, right, bottom in texels, one per row
};

// The texture of up to two rows of glyphs at `pixels_per_point`, from RGBA atlas pixels.
[[nodiscard]] NameTagBitmap build_name_tag_bitmap(std::span<const std::vector<NameTagGlyph>> rows,
                                                  const engine::FontAtlasPixels& atlas, float pixels_per_point);

// The line rectangles of a bitmap: the first line highest, lines overlapping by 8 pixels, a monster's
// lines 15 pixels higher to leave room for its health bar below.
[[nodiscard]] std::vector<WorldUiRect> name_tag_line_rects(const NameTagBitmap& bitmap,
                                                           const engine::Handle<engine::Image>& image,
                                                           std::span<const engine::Vec4> colors, NameTagType type);

// The cached form of a pending name, its texture added to `images`; none while the GUI's font
// atlas is not available yet. `retired`, when given, is what the cache held for that text before a
// full clear: its texture is taken again when it was drawn from the same glyphs, atlas and scale.
[[nodiscard]] std::optional<NameTagData> make_name_tag_data(engine::GuiContext& gui, const NameTagPendingData& pending,
                                                            float pixels_per_point,
                                                            engine::Assets<engine::Image>& images,
                                                            const NameTagData* retired = nullptr);

} // namespace vosk_client
