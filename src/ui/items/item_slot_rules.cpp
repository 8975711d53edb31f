/*
 * Resolves item slots to items and decides which dragged ids a cell accepts. The accept rules rest
 * on two helpers, one matching the kind of a dragged slot and one matching its inventory page,
 * both of which go through `dragged_item_slot` and therefore reject ids that hold no item slot.
 * The bank variants add bank ids to a base rule, and `inventory_cell_accepts` picks the rule for a
 * given cell. Nothing here changes the inventory, the equipment or the drag.
 */
#include "src/ui/items/item_slot_rules.hpp"

#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

using vosk_game_common::InventoryPageType;
using vosk_game_common::ItemSlot;

template <class T>
bool dragged_is(const DragAndDropId& id) noexcept {
    const ItemSlot* slot = dragged_item_slot(id);
    return slot != nullptr && std::holds_alternative<T>(slot->value);
}

// Compares an optional with a page: a worn, ammunition or vehicle slot has no page, and an empty
// optional never equals a value.
bool dragged_from_page(const DragAndDropId& id, InventoryPageType page) noexcept {
    const ItemSlot* slot = dragged_item_slot(id);
    return slot != nullptr && inventory_page_of(*slot) == page;
}

// The equipment case leaves the switch for the final return, so that every path yields a page.
const vosk_game_common::InventoryPage& page_of(const vosk_game_common::Inventory& inventory,
                                               InventoryPageType page) noexcept {
    switch (page) {
    case InventoryPageType::Consumables:
        return inventory.consumables;
    case InventoryPageType::Materials:
        return inventory.materials;
    case InventoryPageType::Vehicles:
        return inventory.vehicles;
    case InventoryPageType::Equipment:
        break;
    }
    return inventory.equipment;
}

bool is_bank(const DragAndDropId& id) noexcept {
    return std::holds_alternative<DragAndDropId::Bank>(id.value);
}

} // namespace

// Worn, ammunition and vehicle indices go straight into their arrays and must be in range; only
// the inventory index is checked against the page. With 30 slots, index 29 is read and index 30
// gives none.
std::optional<vosk_game_common::Item> get_item(const vosk_game_common::Equipment& equipment,
                                               const vosk_game_common::Inventory& inventory, const ItemSlot& slot) {
    using Found = std::optional<vosk_game_common::Item>;
    return std::visit(vosk_core::Overloaded{
                          [&](const ItemSlot::Equipment& s) -> Found {
                              const auto& worn = equipment.equipped_items[static_cast<std::size_t>(s.index)];
                              return worn ? Found(vosk_game_common::Item{*worn}) : std::nullopt;
                          },
                          [&](const ItemSlot::Ammo& s) -> Found {
                              const auto& ammo = equipment.equipped_ammo[static_cast<std::size_t>(s.index)];
                              return ammo ? Found(vosk_game_common::Item{*ammo}) : std::nullopt;
                          },
                          [&](const ItemSlot::Vehicle& s) -> Found {
                              const auto& part = equipment.equipped_vehicle[static_cast<std::size_t>(s.index)];
                              return part ? Found(vosk_game_common::Item{*part}) : std::nullopt;
                          },
                          [&](const ItemSlot::Inventory& s) -> Found {
                              const vosk_game_common::InventoryPage& page = page_of(inventory, s.page_type);
                              return s.index < page.slots.size() ? page.slots[s.index] : std::nullopt;
                          },
                      },
                      slot.value);
}

std::optional<InventoryPageType> inventory_page_of(const ItemSlot& slot) noexcept {
    if (const auto* page = std::get_if<ItemSlot::Inventory>(&slot.value)) {
        return page->page_type;
    }
    return std::nullopt;
}

// The pointer refers into `id` and is valid only as long as that id lives and keeps its value.
const ItemSlot* dragged_item_slot(const DragAndDropId& id) noexcept {
    const auto* inventory = std::get_if<DragAndDropId::Inventory>(&id.value);
    return inventory != nullptr ? &inventory->item_slot : nullptr;
}

// Looks at the slot's kind or page, not at its index, so a worn item from one position passes for
// another; whether the item fits there is not decided here.
bool drag_accepts_equipment(const DragAndDropId& id) noexcept {
    return dragged_is<ItemSlot::Equipment>(id) || dragged_from_page(id, InventoryPageType::Equipment);
}

bool drag_accepts_materials(const DragAndDropId& id) noexcept {
    return dragged_is<ItemSlot::Ammo>(id) || dragged_from_page(id, InventoryPageType::Materials);
}

bool drag_accepts_vehicles(const DragAndDropId& id) noexcept {
    return dragged_is<ItemSlot::Vehicle>(id) || dragged_from_page(id, InventoryPageType::Vehicles);
}

// A bank id passes by its kind alone, without a look at the item behind it, so a bank item of
// another category is accepted here too.
bool drag_accepts_equipment_or_bank(const DragAndDropId& id) noexcept {
    return drag_accepts_equipment(id) || is_bank(id);
}

// Consumables have no worn counterpart, so unlike its siblings this rule tests the page alone.
bool drag_accepts_consumables_or_bank(const DragAndDropId& id) noexcept {
    return dragged_from_page(id, InventoryPageType::Consumables) || is_bank(id);
}

bool drag_accepts_materials_or_bank(const DragAndDropId& id) noexcept {
    return drag_accepts_materials(id) || is_bank(id);
}

bool drag_accepts_vehicles_or_bank(const DragAndDropId& id) noexcept {
    return drag_accepts_vehicles(id) || is_bank(id);
}

// For example, an ammunition cell accepts an item dragged from the materials page but refuses a
// bank id, while a materials page cell accepts both.
bool inventory_cell_accepts(const ItemSlot& cell, const DragAndDropId& id) noexcept {
    if (std::holds_alternative<ItemSlot::Equipment>(cell.value)) {
        return drag_accepts_equipment(id);
    }
    if (std::holds_alternative<ItemSlot::Ammo>(cell.value)) {
        return drag_accepts_materials(id);
    }
    if (std::holds_alternative<ItemSlot::Vehicle>(cell.value)) {
        return drag_accepts_vehicles(id);
    }
    // The three returns above leave only inventory slots, for which the page is set; the
    // dereference relies on that, so a new slot kind needs its own branch first.
    switch (*inventory_page_of(cell)) {
    case InventoryPageType::Equipment:
        return drag_accepts_equipment_or_bank(id);
    case InventoryPageType::Consumables:
        return drag_accepts_consumables_or_bank(id);
    case InventoryPageType::Materials:
        return drag_accepts_materials_or_bank(id);
    case InventoryPageType::Vehicles:
        return drag_accepts_vehicles_or_bank(id);
    }
    // Reached only if the page holds a value outside the four enumerators.
    return false;
}

bool hotbar_drag_accepts(const DragAndDropId& id) noexcept {
    return std::holds_alternative<DragAndDropId::Inventory>(id.value) ||
           std::holds_alternative<DragAndDropId::Skill>(id.value) ||
           std::holds_alternative<DragAndDropId::Hotbar>(id.value);
}

// A worn item does have a dragged slot but no page, so it is refused; bank ids have no item slot
// and are refused as well.
bool bank_drag_accepts(const DragAndDropId& id) noexcept {
    const ItemSlot* slot = dragged_item_slot(id);
    return slot != nullptr && inventory_page_of(*slot).has_value();
}

} // namespace vosk_client
