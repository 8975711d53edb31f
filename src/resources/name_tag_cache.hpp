#pragma once

// The rendered name tags, shared by every tagged entity: one texture and its line rectangles per
// distinct name text, made at one GUI scale, plus the names laid out and waiting one frame for their
// texture. Other windows only set `clear_all`, which throws every tag away on the next frame so that
// all of them are rebuilt (after a settings change, a party change, a zone change). Plain values;
// the name-tag system is the only reader.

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

// One cached tag texture and its text lines (one or two), ready to copy onto a new tag.
struct NameTagData {
    engine::Handle<engine::Image> image;
    engine::Vec2 size{0.0f}; // content width and height in pixels
    std::vector<WorldUiRect> rects;
};

// A name laid out with the GUI's fonts whose texture is made on the next frame.
struct NameTagPendingData {
    std::shared_ptr<const engine::Galley> galley;
    std::vector<engine::Vec4> colors; // one per section
    NameTagType name_tag_type = NameTagType::Character;
};

struct NameTagCache {
    std::map<std::string, NameTagData, std::less<>> cache;
    std::map<engine::Entity, NameTagPendingData> pending;
    float pixels_per_point = 0.0f;
    bool clear_all = false;
};

} // namespace vosk_client
