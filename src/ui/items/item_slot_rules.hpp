#pragma once

// What the item windows share about item cells: the item a slot names, and which dragged ids each
// kind of cell takes. Pure functions over plain values.

#include <optional>

#include "src/ui/shell/drag_and_drop_id.hpp"
#include "vosk-data/src/item_type.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"

namespace vosk_client {

// The kinds that come in stacks: consumables, gems, materials and quest items.
[[nodiscard]] constexpr bool is_stackable_item_type(vosk_data::ItemType type) noexcept {
    return type == vosk_data::ItemType::Consumable || type == vosk_data::ItemType::Gem ||
           type == vosk_data::ItemType::Material || type == vosk_data::ItemType::Quest;
}

// A copy of the item in `slot`: a worn item, a loaded ammunition stack, a fitted vehicle part or
// the item of an inventory slot (none past index 29 or in an empty slot).
[[nodiscard]] std::optional<vosk_game_common::Item> get_item(const vosk_game_common::Equipment& equipment,
                                                             const vosk_game_common::Inventory& inventory,
                                                             const vosk_game_common::ItemSlot& slot);

// The page of an inventory slot; none for worn, ammunition and vehicle positions.
[[nodiscard]] std::optional<vosk_game_common::InventoryPageType>
inventory_page_of(const vosk_game_common::ItemSlot& slot) noexcept;

// The item slot a dragged `Inventory` id holds; none for every other id.
[[nodiscard]] const vosk_game_common::ItemSlot* dragged_item_slot(const DragAndDropId& id) noexcept;

// The accept rules of the item cells. A worn position takes worn items and items of its page; a
// page cell also takes any bank item.
[[nodiscard]] bool drag_accepts_equipment(const DragAndDropId& id) noexcept;
[[nodiscard]] bool drag_accepts_materials(const DragAndDropId& id) noexcept;
[[nodiscard]] bool drag_accepts_vehicles(const DragAndDropId& id) noexcept;
[[nodiscard]] bool drag_accepts_equipment_or_bank(const DragAndDropId& id) noexcept;
[[nodiscard]] bool drag_accepts_consumables_or_bank(const DragAndDropId& id) noexcept;
[[nodiscard]] bool drag_accepts_materials_or_bank(const DragAndDropId& id) noexcept;
[[nodiscard]] bool drag_accepts_vehicles_or_bank(const DragAndDropId& id) noexcept;
// The rule of an inventory window cell, by the kind of its slot.
[[nodiscard]] bool inventory_cell_accepts(const vosk_game_common::ItemSlot& cell, const DragAndDropId& id) noexcept;

// A hotbar cell takes any item (worn ones included), any skill and any hotbar entry.
[[nodiscard]] bool hotbar_drag_accepts(const DragAndDropId& id) noexcept;
// A bank cell takes items of the inventory pages only.
[[nodiscard]] bool bank_drag_accepts(const DragAndDropId& id) noexcept;

} // namespace vosk_client
