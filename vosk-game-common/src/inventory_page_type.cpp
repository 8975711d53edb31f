/*
 * Maps item types to inventory pages, and page names back to enum values.
 */
#include "vosk-game-common/src/inventory_page_type.hpp"

namespace vosk_game_common {

InventoryPageType inventory_page_type_from_item_type(vosk_data::ItemType item_type) noexcept {
    using vosk_data::ItemType;
    switch (item_type) {
    case ItemType::Consumable:
        return InventoryPageType::Consumables;
    case ItemType::Gem:
    case ItemType::Material:
    case ItemType::Quest:
        return InventoryPageType::Materials;
    case ItemType::Vehicle:
        return InventoryPageType::Vehicles;
    // A type not listed above lands on the equipment page, and so does one added to ItemType
    // later.
    default:
        return InventoryPageType::Equipment;
    }
}

} // namespace vosk_game_common

namespace vosk_data {

template <>
std::optional<vosk_game_common::InventoryPageType>
try_from_str<vosk_game_common::InventoryPageType>(std::string_view text) noexcept {
    for (std::size_t i = 0; i < vosk_game_common::inventory_page_type_count; ++i) {
        if (vosk_game_common::inventory_page_type_names[i] == text) {
            // The cast relies on the names standing in enumerator order: "Materials" is found at
            // index 2, which is InventoryPageType::Materials.
            return static_cast<vosk_game_common::InventoryPageType>(i);
        }
    }
    return std::nullopt;
}

} // namespace vosk_data
