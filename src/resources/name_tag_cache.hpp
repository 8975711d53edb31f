#pragma once

// The rendered name tags, shared by every tagged entity: one texture and its line rectangles per
// distinct name text, made at one GUI scale, plus the names laid out and waiting one frame for their
// texture. Other windows only set `clear_all`, which rebuilds every tag from the next frame on
// (after a settings change, a party change, a zone change). Plain values; the name-tag system is
// the only reader.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/gui/text_layout.hpp"
#include "engine/render/cpu/image.hpp"
#include "src/components/name_tag.hpp"
#include "src/render/world_ui.hpp"

namespace vosk_client {

// One glyph of a tag's row: where its pixels go and how large it is drawn (points, relative to the
// text's top-left), and the block of the font atlas its pixels come from (texels). The atlas holds
// glyphs oversampled horizontally, so a block is sampled down to the drawn size rather than copied
// 1:1.
struct NameTagGlyph {
    engine::Vec2 position{0.0f};
    engine::Vec2 size{0.0f};
    engine::Vec2 atlas_min{0.0f};
    engine::Vec2 atlas_size{0.0f};
    bool operator==(const NameTagGlyph&) const = default;
};

// What a tag texture was drawn from and where its lines lie in it: the same glyphs from the same
// font atlas at the same scale draw the same pixels.
struct NameTagTexture {
    std::vector<std::vector<NameTagGlyph>> rows;
    std::uint64_t atlas_version = 0;
    float pixels_per_point = 0.0f;
    engine::Vec2 texture_size{0.0f};      // texels
    std::vector<engine::Vec4> line_rects; // left, top, right, bottom in texels, one per row
};

// One cached tag texture and its text lines (one or two), ready to copy onto a new tag.
struct NameTagData {
    engine::Handle<engine::Image> image;
    engine::Vec2 size{0.0f}; // content width and height in pixels
    std::vector<WorldUiRect> rects;
    NameTagTexture texture;
};

// A name laid out with the GUI's fonts whose texture is made on the next frame.
struct NameTagPendingData {
    std::shared_ptr<const engine::Galley> galley;
    std::vector<engine::Vec4> colors; // one per section
    NameTagType name_tag_type = NameTagType::Character;
};

// A tag made before the last full clear: it stays as it is until its owner's new tag is ready, and
// then takes the new tag's parts in place.
struct NameTagOutdated {
    engine::Entity owner;
    engine::Entity root;
};

struct NameTagCache {
    std::map<std::string, NameTagData, std::less<>> cache;
    std::map<engine::Entity, NameTagPendingData> pending;
    // The cache as the last full clear found it, for the runs of the rebuild (the clear with the
    // layout, the textures, one to spare): a name laid out to the same glyphs again takes its old
    // texture instead of drawing a new one, so a rebuild that changes colours or health bars draws
    // no text.
    std::map<std::string, NameTagData, std::less<>> retired;
    std::uint8_t retired_runs = 0; // runs left before `retired` is dropped
    // Every tag the last full clear found, until each is rebuilt (or its owner or tag is gone): a
    // rebuild changes what the tags show without a frame in which they are missing.
    std::vector<NameTagOutdated> outdated;
    float pixels_per_point = 0.0f;
    bool clear_all = false;
};

} // namespace vosk_client
