#pragma once

// What an item drop on the ground holds: an item, money, or nothing once it has been taken. Plain
// value.

#include <optional>

#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-game-common/src/dropped_item.hpp"

namespace vosk_client {

struct ItemDrop {
    std::optional<vosk_game_common::DroppedItem> item;
};
ENGINE_REFLECT(ItemDrop, item)

} // namespace vosk_client
