#pragma once

// What an item drop on the ground holds: an item or money. A plain value.

#include <variant>

#include "vosk-game-common/src/item.hpp"

namespace vosk_game_common {

struct DroppedItem {
    std::variant<Item, Money> value;
    friend bool operator==(const DroppedItem&, const DroppedItem&) = default;
};

} // namespace vosk_game_common
