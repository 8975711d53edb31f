/*
 * Names an item's place as one of four kinds, each with the index type of its own area, so an ammo
 * index cannot be passed where an equipment index is meant. Inventory also needs the page, since
 * the same index exists on each page.
 */
#pragma once

// Addresses one place that holds an item. A plain value.

#include <cstddef>
#include <variant>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-game-common/src/inventory_page_type.hpp"

namespace vosk_game_common {

struct ItemSlot {
    struct Equipment {
        vosk_data::EquipmentIndex index = vosk_data::EquipmentIndex::Face;
        friend bool operator==(const Equipment&, const Equipment&) = default;
    };
    // `index` is 0 to 29 for a slot that exists.
    struct Inventory {
        InventoryPageType page_type = InventoryPageType::Equipment;
        std::size_t index = 0;
        friend bool operator==(const Inventory&, const Inventory&) = default;
    };
    struct Ammo {
        vosk_data::AmmoIndex index = vosk_data::AmmoIndex::Arrow;
        friend bool operator==(const Ammo&, const Ammo&) = default;
    };
    struct Vehicle {
        vosk_data::VehiclePartIndex index = vosk_data::VehiclePartIndex::Body;
        friend bool operator==(const Vehicle&, const Vehicle&) = default;
    };

    // Equality compares the kind first and then its fields. A default ItemSlot holds the first
    // alternative, Equipment at Face, so it has no value that means "nowhere".
    std::variant<Equipment, Inventory, Ammo, Vehicle> value;
    friend bool operator==(const ItemSlot&, const ItemSlot&) = default;
};

} // namespace vosk_game_common
