#pragma once

// One inventory page of 30 slots. Adding never splits a quantity across stacks, and a refused
// item comes back to the caller unchanged. A plain value; not thread-safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <utility>

#include "vosk-game-common/src/inventory_page_type.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"

namespace vosk_game_common {

inline constexpr std::size_t inventory_page_size = 30;

// Where an added item landed, and the item now in that slot.
using AddedItem = std::pair<ItemSlot, std::reference_wrapper<Item>>;

struct InventoryPage {
    explicit InventoryPage(InventoryPageType type) noexcept : page_type(type) {}

    std::expected<AddedItem, Item> try_add_item(Item item);
    // The first empty slot, or the item back when the page is full.
    std::expected<AddedItem, EquipmentItem> try_add_equipment_item(EquipmentItem item);
    // The first stack of the same item with room for the whole quantity, else the first empty
    // slot, else the item back.
    std::expected<AddedItem, StackableItem> try_add_stackable_item(StackableItem item);
    std::optional<std::pair<ItemSlot, Item>> try_take_item(const vosk_data::ItemReference& item,
                                                           std::uint32_t quantity);

    InventoryPageType page_type;
    std::array<std::optional<Item>, inventory_page_size> slots{};
    friend bool operator==(const InventoryPage&, const InventoryPage&) = default;

private:
    [[nodiscard]] AddedItem added(std::size_t index) noexcept {
        return {ItemSlot{ItemSlot::Inventory{page_type, index}}, std::ref(*slots[index])};
    }
};

} // namespace vosk_game_common
