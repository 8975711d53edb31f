#pragma once

// The model built for a character: which model each part shows, the mesh entities spawned for it,
// and the character's motions for the weapon in hand. Plain value; the entities may have been
// despawned since, and a motion handle that refers to no asset stands for a missing motion.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "vosk-core/src/enumerators.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-data/src/item_type.hpp"
#include "vosk-game-common/src/character_info.hpp"

namespace vosk_client {

using MotionHandle = engine::Handle<ZmoAsset>;

// The parts of a character model, in this order: face, hair, head gear, face item, body, hands,
// feet, back, weapon, sub-weapon.
enum class CharacterModelPart : std::uint8_t { Face, Hair, Head, FaceItem, Body, Hands, Feet, Back, Weapon, SubWeapon };
ENGINE_REFLECT_ENUM(CharacterModelPart, Face, Hair, Head, FaceItem, Body, Hands, Feet, Back, Weapon, SubWeapon)
inline constexpr std::size_t character_model_part_count = 10;
static_assert(vosk_core::has_enumerator_count<CharacterModelPart, character_model_part_count>());

// The part an equipment item is shown on. Face, Head, Body, Hands, Feet, Back, Weapon and
// SubWeapon items have one; any other kind fails with "Invalid ItemType for CharacterModelPart".
[[nodiscard]] vosk_core::Result<CharacterModelPart> character_model_part_from_item_type(vosk_data::ItemType item_type);

// The model a part shows: its number in the part's model list, the socketed gem (0: none) and the
// refine grade.
struct CharacterModelPartIndex {
    std::size_t id = 0;
    std::uint16_t gem = 0;
    std::uint8_t grade = 0;
    friend bool operator==(const CharacterModelPartIndex&, const CharacterModelPartIndex&) = default;
};
ENGINE_REFLECT(CharacterModelPartIndex, id, gem, grade)

struct CharacterModel {
    vosk_game_common::CharacterGender gender = vosk_game_common::CharacterGender::Male;
    // Indexed by CharacterModelPart; a part without a model has an empty entity list.
    std::array<std::pair<CharacterModelPartIndex, std::vector<engine::Entity>>, character_model_part_count>
        model_parts{};
    // One per character motion action, in action order.
    std::array<MotionHandle, vosk_data::character_motion_action_count> action_motions{};

    [[nodiscard]] const std::vector<engine::Entity>& part_entities(CharacterModelPart part) const noexcept {
        return model_parts[static_cast<std::size_t>(part)].second;
    }
};
ENGINE_REFLECT(CharacterModel, gender, model_parts, action_motions)

} // namespace vosk_client
