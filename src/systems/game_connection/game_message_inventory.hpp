#pragma once

// Writes item-slot updates and a new money amount into a character's inventory and equipment; the
// inventory, reward and personal-store messages share it.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/world.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"

namespace vosk_client {

using ItemSlotUpdates = std::vector<std::pair<vosk_game_common::ItemSlot, std::optional<vosk_game_common::Item>>>;

// Inventory page slots (index 0 to 29) take their item, or are emptied; the money is set when
// given. Equipment, vehicle and ammo slots take an item of their kind and are emptied by anything
// else. A component the entity lacks is skipped; other slots are ignored. For deferred steps.
void update_inventory_and_money(engine::EntityWorld& world, ItemSlotUpdates items,
                                std::optional<vosk_game_common::Money> money);

// The item's base name, or none when the item database does not know it.
[[nodiscard]] std::optional<std::string_view> item_name(const GameData& game_data, const vosk_game_common::Item& item);

} // namespace vosk_client
