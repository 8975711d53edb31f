/*
 * Directs each inventory operation to the page or slot it concerns. Adding, finding and taking by
 * reference derive the page from the item's kind, while the calls that name a slot go through
 * `slot_at` and do nothing when it returns null. The page and slot functions called from here do
 * the actual adding, taking and stacking. `money` is not touched.
 */
#include "vosk-game-common/src/inventory.hpp"

#include <algorithm>

namespace vosk_game_common {

const InventoryPage& Inventory::get_page(InventoryPageType page_type) const noexcept {
    switch (page_type) {
    case InventoryPageType::Equipment:
        return equipment;
    case InventoryPageType::Consumables:
        return consumables;
    case InventoryPageType::Materials:
        return materials;
    case InventoryPageType::Vehicles:
        // Leaves the switch for the shared return below, so a number outside the enumeration also
        // yields `vehicles` and the function always has a page to return.
        break;
    }
    return vehicles;
}

InventoryPage& Inventory::get_page(InventoryPageType page_type) noexcept {
    // Reuses the const lookup so that the mapping exists once. Casting const away is allowed
    // because this overload runs only on a non-const inventory, whose pages are not const either.
    return const_cast<InventoryPage&>(std::as_const(*this).get_page(page_type));
}

std::optional<Item>* Inventory::slot_at(const ItemSlot& slot) noexcept {
    const auto* inventory_slot = std::get_if<ItemSlot::Inventory>(&slot.value);
    // The null test must come first, since `index` exists only when the slot holds the `Inventory`
    // alternative.
    if (!inventory_slot || inventory_slot->index >= inventory_page_size) {
        return nullptr;
    }
    return &get_page(inventory_slot->page_type).slots[inventory_slot->index];
}

std::expected<AddedItem, Item> Inventory::try_add_item(Item item) {
    // `page_for` reads the item before it is moved from: since C++17 the object expression of a
    // call is evaluated before its arguments.
    return page_for(item.item_reference()).try_add_item(std::move(item));
}

std::expected<AddedItem, EquipmentItem> Inventory::try_add_equipment_item(EquipmentItem item) {
    return page_for(item.item).try_add_equipment_item(item);
}

std::expected<AddedItem, StackableItem> Inventory::try_add_stackable_item(StackableItem item) {
    return page_for(item.item).try_add_stackable_item(item);
}

std::optional<std::pair<ItemSlot, Item>> Inventory::try_take_item(const vosk_data::ItemReference& item,
                                                                  std::uint32_t quantity) {
    return page_for(item).try_take_item(item, quantity);
}

std::optional<Item> Inventory::try_take_quantity(const ItemSlot& slot, std::uint32_t quantity) {
    auto* target = slot_at(slot);
    return target ? take_quantity_from_slot(*target, quantity) : std::nullopt;
}

std::optional<std::reference_wrapper<Item>> Inventory::try_stack_with_item(const ItemSlot& slot, const Item& item) {
    auto* target = slot_at(slot);
    if (!target) {
        return std::nullopt;
    }
    // The qualification is needed: inside the class the plain name finds this member and hides the
    // free function.
    auto stacked = vosk_game_common::try_stack_with_item(*target, item);
    return stacked ? std::optional(*stacked) : std::nullopt;
}

bool Inventory::has_empty_slot(InventoryPageType page_type) const noexcept {
    return std::ranges::find_if(get_page(page_type).slots, is_empty_slot) != get_page(page_type).slots.end();
}

std::optional<ItemSlot> Inventory::find_item(const vosk_data::ItemReference& item) const noexcept {
    // Only the page chosen by the kind is searched, so a matching item placed on another page is
    // not found.
    const InventoryPage& page = get_page(inventory_page_type_from_item_type(item.item_type));
    for (std::size_t index = 0; index < page.slots.size(); ++index) {
        // Occupancy is tested first because `->` on an empty optional is undefined behaviour.
        if (page.slots[index] && page.slots[index]->item_reference() == item) {
            return ItemSlot{ItemSlot::Inventory{page.page_type, index}};
        }
    }
    return std::nullopt;
}

} // namespace vosk_game_common
