#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/world.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/name_tag.hpp"
#include "src/render/world_ui.hpp"

namespace vosk_client {

// The entities of the tags a run makes, by one command at the flush: each tag's root, then its parts
// in order (text lines, target marks, health bar), as children of the root. A tag that `replaces`
// an outdated one takes over that tag's entities when they are the same parts in the same order.
struct NameTagSpawns {
    enum class Kind : std::uint8_t { Name, TargetMark, HealthbarBackground, HealthbarForeground };
    struct Part {
        WorldUiRect rect;
        engine::Visibility visibility = engine::Visibility::Inherited;
        Kind kind = Kind::Name;
        NameTagHealthbarForeground fill;
    };
    struct Tag {
        engine::Entity owner;
        NameTagType type = NameTagType::Character;
        float model_height = 0.0f;
        engine::Visibility visibility = engine::Visibility::Inherited;
        std::size_t part_end = 0; // its parts end here in `parts`, after the previous tag's
        std::optional<engine::Entity> replaces;
    };
    std::vector<Tag> tags;
    std::vector<Part> parts;
};

// Makes the tags of `spawns` at the flush: an outdated tag is refreshed in place where it can be, and
// despawned and made anew where it cannot.
void spawn_tags(engine::World& world, const NameTagSpawns& spawns);

} // namespace vosk_client
