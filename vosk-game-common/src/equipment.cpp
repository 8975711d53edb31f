/*
 * Finds the slot for an item's kind and puts lists of items into those slots. `equip_items` asks
 * `equipment_index_of` about each item and writes only `equipped_items`; vehicle parts and
 * ammunition stay as they were. No item gets lost, because whatever is not left in a slot is in
 * the returned list.
 */
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_game_common {

std::optional<vosk_data::EquipmentIndex> equipment_index_of(vosk_data::ItemType item_type) noexcept {
    using vosk_data::EquipmentIndex;
    using vosk_data::ItemType;
    switch (item_type) {
    case ItemType::Face:
        return EquipmentIndex::Face;
    case ItemType::Head:
        return EquipmentIndex::Head;
    case ItemType::Body:
        return EquipmentIndex::Body;
    case ItemType::Hands:
        return EquipmentIndex::Hands;
    case ItemType::Feet:
        return EquipmentIndex::Feet;
    case ItemType::Back:
        return EquipmentIndex::Back;
    case ItemType::Weapon:
        return EquipmentIndex::Weapon;
    case ItemType::SubWeapon:
        return EquipmentIndex::SubWeapon;
    default:
        return std::nullopt;
    }
}

std::pair<std::vector<vosk_data::EquipmentIndex>, std::vector<EquipmentItem>>
Equipment::equip_items(const std::vector<EquipmentItem>& items) {
    std::pair<std::vector<vosk_data::EquipmentIndex>, std::vector<EquipmentItem>> result;
    auto& [updated, handed_back] = result;
    for (const EquipmentItem& item : items) {
        const auto index = equipment_index_of(item.item.item_type);
        if (!index) {
            handed_back.push_back(item);
            continue;
        }
        auto& slot = equipped_items[static_cast<std::size_t>(*index)];
        // The old item is copied out before the assignment below overwrites it. Given two head
        // items, the second displaces the first, so the first is handed back and `Head` appears
        // twice in `updated`.
        if (slot) {
            handed_back.push_back(*slot);
        }
        slot = item;
        updated.push_back(*index);
    }
    return result;
}

} // namespace vosk_game_common
