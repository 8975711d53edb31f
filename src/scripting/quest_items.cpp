/*
 * Finds active quests by id and counts an item for quest triggers. quest_item_count splits on the
 * item's type: Quest items are looked up in the selected quest through active_quest_item_quantity,
 * others in a single inventory slot.
 */
#include "src/scripting/quest_items.hpp"

#include <variant>

#include "src/scripting/quest_variables.hpp"

namespace vosk_client {

namespace gc = vosk_game_common;

std::optional<std::size_t> find_active_quest_slot(const gc::QuestState& state, std::size_t quest_id) noexcept {
    for (std::size_t slot = 0; slot < state.active_quests.size(); ++slot) {
        // Occupancy is tested first because an empty slot has no quest_id to read.
        if (state.active_quests[slot] && state.active_quests[slot]->quest_id == quest_id) {
            return slot;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> active_quest_item_quantity(const gc::ActiveQuest& quest,
                                                        const vosk_data::ItemReference& item) noexcept {
    for (const auto& held : quest.items) {
        if (held && held->item_reference() == item) {
            return held->quantity();
        }
    }
    return std::nullopt;
}

std::uint32_t quest_item_count(const vosk_data::ItemReference& item, const gc::QuestState* state,
                               std::optional<std::size_t> selected_quest_index,
                               const gc::Inventory& inventory) noexcept {
    if (item.item_type == vosk_data::ItemType::Quest) {
        const gc::ActiveQuest* quest = state != nullptr ? selected_active_quest(*state, selected_quest_index) : nullptr;
        return quest != nullptr ? active_quest_item_quantity(*quest, item).value_or(0) : 0;
    }
    const auto found = inventory.find_item(item);
    // A hit in some other kind of slot gives null here and counts as 0.
    const auto* slot = found ? std::get_if<gc::ItemSlot::Inventory>(&found->value) : nullptr;
    if (slot == nullptr || slot->index >= gc::inventory_page_size) {
        return 0;
    }
    // Pages lie end to end: page 2, index 5 is element 2 × inventory_page_size + 5. An index
    // beyond the page would reach into the next one, hence the check above.
    const auto& held =
        inventory.iter()[static_cast<std::size_t>(slot->page_type) * gc::inventory_page_size + slot->index];
    return held ? held->quantity() : 0;
}

} // namespace vosk_client
