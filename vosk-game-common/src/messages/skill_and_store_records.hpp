#pragma once

// Small message records: a skill-list change, a line of an NPC store purchase and a line of a
// personal store's list. Plain values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>

#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/time_span.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_game_common {

struct UpdateSkillData {
    SkillSlot skill_slot;
    // Absent: the slot is emptied.
    std::optional<vosk_data::SkillId> skill_id;
    std::optional<TimeSpan> expire_time;
    friend bool operator==(const UpdateSkillData&, const UpdateSkillData&) = default;
};

struct NpcStoreBuyItem {
    std::size_t tab_index = 0;
    std::size_t item_index = 0;
    std::size_t quantity = 0;
    friend bool operator==(const NpcStoreBuyItem&, const NpcStoreBuyItem&) = default;
};

// The store's slot, the item and its price.
using PersonalStoreItem = std::tuple<std::uint8_t, Item, Money>;

} // namespace vosk_game_common
