/*
 * Adds items to one page and takes them out by item reference. try_add_item sends each kind of
 * item to its own method; both of those fall back on the first empty slot and report the landing
 * place through added, which needs that slot to be filled already. Taking is left to
 * take_item_from_slots, whose index is joined with page_type to form an ItemSlot.
 */
#include "vosk-game-common/src/inventory_page.hpp"

#include <algorithm>

namespace vosk_game_common {

std::expected<AddedItem, Item> InventoryPage::try_add_item(Item item) {
    if (auto* stack = std::get_if<StackableItem>(&item.value)) {
        auto added = try_add_stackable_item(*stack);
        // The refused value is a bare stack here, so it is wrapped in Item again to fit this
        // method's error type.
        return added ? std::expected<AddedItem, Item>(*added) : std::unexpected(Item{added.error()});
    }
    auto added = try_add_equipment_item(std::get<EquipmentItem>(item.value));
    return added ? std::expected<AddedItem, Item>(*added) : std::unexpected(Item{added.error()});
}

std::expected<AddedItem, EquipmentItem> InventoryPage::try_add_equipment_item(EquipmentItem item) {
    const auto empty = std::ranges::find_if(slots, is_empty_slot);
    if (empty == slots.end()) {
        return std::unexpected(item);
    }
    *empty = Item{item};
    return added(static_cast<std::size_t>(empty - slots.begin()));
}

std::expected<AddedItem, StackableItem> InventoryPage::try_add_stackable_item(StackableItem item) {
    for (std::size_t index = 0; index < slots.size(); ++index) {
        auto& slot = slots[index];
        // A failed try changes nothing, so the search can go on. Offering 10 to stacks of 995 and
        // 300 of the same item skips the first (1005 is over 999) and makes the second 310.
        if (slot && std::holds_alternative<StackableItem>(slot->value) && slot->try_stack_with(item)) {
            return added(index);
        }
    }
    const auto empty = std::ranges::find_if(slots, is_empty_slot);
    if (empty == slots.end()) {
        return std::unexpected(item);
    }
    *empty = Item{item};
    return added(static_cast<std::size_t>(empty - slots.begin()));
}

std::optional<std::pair<ItemSlot, Item>> InventoryPage::try_take_item(const vosk_data::ItemReference& item,
                                                                      std::uint32_t quantity) {
    auto taken = take_item_from_slots(slots, item, quantity);
    if (!taken) {
        return std::nullopt;
    }
    return std::pair{ItemSlot{ItemSlot::Inventory{page_type, taken->first}}, std::move(taken->second)};
}

} // namespace vosk_game_common
