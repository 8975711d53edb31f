#pragma once

// Links an entity to its floating name tag and marks the tag's parts. Plain values; the owner's
// `NameTagEntity` may name an entity that has been despawned since. `NameTagType` is also the key
// of the name-tag settings in the configuration file, by its variant names.

#include <array>
#include <optional>
#include <string_view>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "vosk-core/src/enumerators.hpp"

namespace vosk_client {

// On the owner: its name-tag entity.
struct NameTagEntity {
    engine::Entity entity;
};
ENGINE_REFLECT_NEWTYPE(NameTagEntity, entity)

enum class NameTagType { Character, Monster, Npc };
ENGINE_REFLECT_ENUM(NameTagType, Character, Monster, Npc)

inline constexpr std::array<std::string_view, 3> name_tag_type_names = {"Character", "Monster", "Npc"};
static_assert(vosk_core::names_every_enumerator<NameTagType, 3>(name_tag_type_names));

// The type whose name is exactly `name` (case-sensitive), else none.
[[nodiscard]] std::optional<NameTagType> name_tag_type_from_name(std::string_view name) noexcept;
[[nodiscard]] std::string_view name_tag_type_name(NameTagType type) noexcept;

// On the name-tag entity: chooses colours, font size and visibility rules.
struct NameTag {
    NameTagType name_tag_type = NameTagType::Character;
};
ENGINE_REFLECT(NameTag, name_tag_type)

// The child that shows the name text.
struct NameTagName {};
ENGINE_REFLECT(NameTagName)
// The children that show the target mark while the owner is the selected target.
struct NameTagTargetMark {};
ENGINE_REFLECT(NameTagTargetMark)
// The child that shows the empty health bar.
struct NameTagHealthbarBackground {};
ENGINE_REFLECT(NameTagHealthbarBackground)

// The filled part of the health bar: its horizontal texture range and the width of a full bar.
struct NameTagHealthbarForeground {
    float uv_min_x = 0.0f;
    float uv_max_x = 0.0f;
    float full_width = 0.0f;
};
ENGINE_REFLECT(NameTagHealthbarForeground, uv_min_x, uv_max_x, full_width)

} // namespace vosk_client
