#pragma once

// The player's bank: one optional item per slot, the index being the slot number. Plain value.

#include <optional>
#include <vector>

#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

struct Bank {
    std::vector<std::optional<vosk_game_common::Item>> slots;
};
ENGINE_REFLECT(Bank, slots)

} // namespace vosk_client
