/*
 * Lets a test build a whole value from a kind and a number and compare it in one expression. The
 * builders rest on each other, as `potion` calls `stack` and `stack` calls `ref`, and they do not
 * check their arguments.
 */
#pragma once

// Short builders for the items that the tests place and take.

#include <cstddef>
#include <cstdint>

#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"

namespace vosk_game_common::testing {

inline vosk_data::ItemReference ref(vosk_data::ItemType type, std::size_t number) {
    return vosk_data::ItemReference{type, number};
}

inline StackableItem stack(vosk_data::ItemType type, std::size_t number, std::uint32_t quantity) {
    return StackableItem{ref(type, number), quantity};
}

// Fields other than the reference and durability keep their defaults, so two calls with the same
// arguments give equal items.
inline EquipmentItem gear(vosk_data::ItemType type, std::size_t number, std::uint8_t durability = 50) {
    EquipmentItem item;
    item.item = ref(type, number);
    item.durability = durability;
    return item;
}

inline ItemSlot inventory_slot(InventoryPageType page_type, std::size_t index) {
    return ItemSlot{ItemSlot::Inventory{page_type, index}};
}

// The number is fixed at 1, so tests look potions up with `ref(ItemType::Consumable, 1)` and use
// number 2 for a different consumable.
inline StackableItem potion(std::uint32_t quantity) {
    return stack(vosk_data::ItemType::Consumable, 1, quantity);
}

} // namespace vosk_game_common::testing
