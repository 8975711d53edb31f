#pragma once

// Finding active quests and counting the items that quest triggers ask about. Pure functions over
// the values given.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data/src/item_reference.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_client {

// The first active-quest slot holding the quest `quest_id`.
[[nodiscard]] std::optional<std::size_t> find_active_quest_slot(const vosk_game_common::QuestState& state,
                                                                std::size_t quest_id) noexcept;

// The first of the quest's items with this reference: a stack's quantity, 1 for another item.
// None when the quest holds none of it.
[[nodiscard]] std::optional<std::uint32_t> active_quest_item_quantity(const vosk_game_common::ActiveQuest& quest,
                                                                      const vosk_data::ItemReference& item) noexcept;

// How many of `item` the player holds as a quest trigger counts it: a Quest item in the selected
// active quest (0 without a selected occupied slot or without a quest state), any other item in
// the first inventory slot that holds it (0 when none does).
[[nodiscard]] std::uint32_t quest_item_count(const vosk_data::ItemReference& item,
                                             const vosk_game_common::QuestState* state,
                                             std::optional<std::size_t> selected_quest_index,
                                             const vosk_game_common::Inventory& inventory) noexcept;

} // namespace vosk_client
