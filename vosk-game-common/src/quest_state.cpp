/*
 * Puts items into an active quest's slots and takes them out, handing an item that fits nowhere
 * back to the caller.
 */
#include "vosk-game-common/src/quest_state.hpp"

#include <algorithm>

namespace vosk_game_common {

std::expected<std::size_t, Item> ActiveQuest::try_add_item(Item item) {
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index] && items[index]->try_stack_with_item(item)) {
            return index;
        }
    }
    // Reached only after stacking failed on each occupied slot; searching for an empty slot first
    // would split items that fit one stack.
    const auto empty = std::ranges::find_if(items, is_empty_slot);
    if (empty == items.end()) {
        return std::unexpected(std::move(item));
    }
    *empty = std::move(item);
    return static_cast<std::size_t>(empty - items.begin());
}

std::optional<Item> ActiveQuest::try_take_item(const vosk_data::ItemReference& item, std::uint32_t quantity) {
    // Only the item, the second half of the helper's result, is passed on.
    auto taken = take_item_from_slots(items, item, quantity);
    return taken ? std::optional(std::move(taken->second)) : std::nullopt;
}

} // namespace vosk_game_common
