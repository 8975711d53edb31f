#pragma once

// The model of an item drop. Plain value; the entities may have been despawned since.

#include <optional>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-game-common/src/dropped_item.hpp"

namespace vosk_client {

struct ItemDropModel {
    std::optional<vosk_game_common::DroppedItem> dropped_item;
    engine::Entity root_entity; // a child of the item drop
    std::vector<engine::Entity> model_parts;
};
ENGINE_REFLECT(ItemDropModel, dropped_item, root_entity, model_parts)

} // namespace vosk_client
