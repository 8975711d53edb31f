#pragma once

// A character's money and four inventory pages. Each item goes to the page that its kind selects.
// A refused or unstackable item stays with the caller. A plain value; not thread-safe.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <ranges>
#include <utility>

#include "vosk-game-common/src/inventory_page.hpp"

namespace vosk_game_common {

inline constexpr std::size_t inventory_slot_count = inventory_page_type_count * inventory_page_size;

struct Inventory {
    Inventory() = default;

    std::expected<AddedItem, Item> try_add_item(Item item);
    std::expected<AddedItem, EquipmentItem> try_add_equipment_item(EquipmentItem item);
    std::expected<AddedItem, StackableItem> try_add_stackable_item(StackableItem item);
    std::optional<std::pair<ItemSlot, Item>> try_take_item(const vosk_data::ItemReference& item,
                                                           std::uint32_t quantity);

    // Takes from the one slot named, by the same rule as `try_take_item`; only inventory slots
    // with an index below 30 are considered.
    std::optional<Item> try_take_quantity(const ItemSlot& slot, std::uint32_t quantity);
    // Stacks `item` onto the inventory slot named (an empty slot takes a copy). None when the slot
    // is not an inventory slot or the stack fails; the caller keeps its item either way.
    std::optional<std::reference_wrapper<Item>> try_stack_with_item(const ItemSlot& slot, const Item& item);

    [[nodiscard]] bool has_empty_slot(InventoryPageType page_type) const noexcept;
    // The first slot of the reference's page that holds an item with that reference.
    [[nodiscard]] std::optional<ItemSlot> find_item(const vosk_data::ItemReference& item) const noexcept;

    // All 120 slots as `const std::optional<Item>&`: pages equipment, consumables, materials,
    // vehicles, each in slot order. Valid while the inventory lives.
    [[nodiscard]] auto iter() const {
        return std::views::iota(std::size_t{0}, inventory_slot_count) |
               std::views::transform([this](std::size_t i) -> const std::optional<Item>& {
                   return get_page(static_cast<InventoryPageType>(i / inventory_page_size))
                       .slots[i % inventory_page_size];
               });
    }

    // The inventory slot named, or null for any other slot or an index of 30 or more.
    [[nodiscard]] std::optional<Item>* slot_at(const ItemSlot& slot) noexcept;

    Money money;
    InventoryPage equipment{InventoryPageType::Equipment};
    InventoryPage consumables{InventoryPageType::Consumables};
    InventoryPage materials{InventoryPageType::Materials};
    InventoryPage vehicles{InventoryPageType::Vehicles};
    friend bool operator==(const Inventory&, const Inventory&) = default;

private:
    [[nodiscard]] const InventoryPage& get_page(InventoryPageType page_type) const noexcept;
    [[nodiscard]] InventoryPage& get_page(InventoryPageType page_type) noexcept;
    [[nodiscard]] InventoryPage& page_for(const vosk_data::ItemReference& item) noexcept {
        return get_page(inventory_page_type_from_item_type(item.item_type));
    }
};

} // namespace vosk_game_common
