/*
 * Builds the default inventory layout and looks up a character's layout, which starts out as that
 * default.
 */
#include "src/settings/config.hpp"

namespace vosk_client {

std::array<InventoryPageSlots, vosk_game_common::inventory_page_type_count> default_inventory_slots() {
    std::array<InventoryPageSlots, vosk_game_common::inventory_page_type_count> slots;
    for (std::size_t page = 0; page < slots.size(); ++page) {
        slots[page].reserve(30);
        for (std::size_t index = 0; index < 30; ++index) {
            slots[page].emplace_back(static_cast<vosk_game_common::InventoryPageType>(page), index);
        }
    }
    return slots;
}

InventoryPageSlots& Config::get_inventory_slots(std::string character_name, vosk_game_common::InventoryPageType page) {
    // An existing layout is left untouched, and map nodes do not move, so the returned reference
    // survives adding other characters.
    const auto entry = character.try_emplace(std::move(character_name)).first;
    return entry->second.slots[static_cast<std::size_t>(page)];
}

} // namespace vosk_client
