/*
 * Checks the small item store inside an ActiveQuest, along with the empty start state of quests
 * and quest state. Adding prefers a stack that can take the whole quantity and falls back to an
 * empty slot; when neither exists the item is returned as the error. Taking is served from a
 * single slot. The tests set slots directly, call the method, then compare both the result and the
 * slots left behind.
 */
#include "vosk-game-common/src/quest_state.hpp"

#include <gtest/gtest.h>

#include "vosk-game-common/tests/item_builders.hpp"

namespace vosk_game_common {
namespace {

using testing::gear;
using testing::ref;
using testing::stack;
using vosk_data::ItemType;

// Builds a stack of quest item 4, the item these tests add and take. Item 9 plays the part of a
// different item that must not be stacked onto.
StackableItem quest_item(std::uint32_t quantity) {
    return stack(ItemType::Quest, 4, quantity);
}

TEST(ActiveQuest, a_new_quest_and_quest_state_are_empty) {
    const ActiveQuest quest(17, vosk_data::WorldTicks(900));
    EXPECT_EQ(quest.quest_id, 17u);
    EXPECT_EQ(quest.expire_time, vosk_data::WorldTicks(900));
    EXPECT_EQ(quest.variables, (std::array<std::uint16_t, 10>{}));
    EXPECT_EQ(quest.switches, 0u);
    EXPECT_EQ(quest.items, (std::array<std::optional<Item>, active_quest_item_count>{}));
    // A default QuestState has its switch words at zero and its quest slots unset.
    const QuestState state;
    EXPECT_EQ(state.quest_switches, (std::array<std::uint32_t, 32>{}));
    EXPECT_EQ(state.active_quests, (std::array<std::optional<ActiveQuest>, active_quest_count>{}));
}

TEST(ActiveQuest, adding_stacks_onto_a_slot_with_room_before_filling_an_empty_one) {
    struct Case {
        std::string name;
        Item offered;
        std::size_t slot;
    };
    // Slot 0 empty, slot 3 holds 998 of the item, the others hold a different item.
    const std::array cases = {
        Case{"one unit fits on slot 3", Item{quest_item(1)}, 3},
        Case{"five do not fit on slot 3 and open slot 0", Item{quest_item(5)}, 0},
        Case{"equipment never stacks", Item{gear(ItemType::Quest, 4)}, 0},
    };
    for (const auto& c : cases) {
        ActiveQuest quest(1);
        // The slots are reset for each case, as the previous one changed them. With 998 in slot 3,
        // one more makes 999 and fits, while five would make 1003. The offer is not split, so all
        // five go to slot 0.
        quest.items = {std::nullopt,          Item{stack(ItemType::Quest, 9, 1)}, Item{stack(ItemType::Quest, 9, 1)},
                       Item{quest_item(998)}, Item{stack(ItemType::Quest, 9, 1)}, Item{stack(ItemType::Quest, 9, 1)}};
        const auto added = quest.try_add_item(c.offered);
        // Stops before the result is dereferenced on the next line, which would be invalid for a
        // refused item.
        ASSERT_TRUE(added) << c.name;
        EXPECT_EQ(*added, c.slot) << c.name;
        // When the item went elsewhere, slot 3 must still hold 998: no part of the offer may have
        // been merged into it.
        EXPECT_EQ(quest.items[3]->quantity(), c.slot == 3 ? 999u : 998u) << c.name;
    }
}

TEST(ActiveQuest, a_full_quest_hands_the_item_back_unchanged) {
    ActiveQuest quest(1);
    // With each slot holding 999 of the same item there is neither room on a stack nor an empty
    // slot, so even one unit is refused.
    quest.items.fill(Item{quest_item(999)});
    const ActiveQuest before = quest;
    const auto result = quest.try_add_item(Item{quest_item(1)});
    ASSERT_FALSE(result);
    // The caller gets its item back through the error, so a refused item is not lost.
    EXPECT_EQ(result.error(), Item{quest_item(1)});
    EXPECT_EQ(quest, before);
}

TEST(ActiveQuest, taking_follows_the_inventory_rule) {
    struct Case {
        std::string name;
        std::uint32_t request;
        std::optional<Item> taken;
        std::optional<Item> slot_1_after;
        std::optional<Item> slot_4_after;
    };
    // Slot 1 holds 2 and slot 4 holds 6 of the item.
    const std::array cases = {
        Case{"exact quantity empties slot 1", 2, Item{quest_item(2)}, std::nullopt, Item{quest_item(6)}},
        Case{"one is taken from slot 1", 1, Item{quest_item(1)}, Item{quest_item(1)}, Item{quest_item(6)}},
        Case{"slot 1 is passed over for slot 4", 5, Item{quest_item(5)}, Item{quest_item(2)}, Item{quest_item(1)}},
        Case{"nothing holds enough", 7, std::nullopt, Item{quest_item(2)}, Item{quest_item(6)}},
    };
    for (const auto& c : cases) {
        ActiveQuest quest(1);
        quest.items[1] = Item{quest_item(2)};
        quest.items[4] = Item{quest_item(6)};
        // The first slot holding at least the requested quantity serves the request. Five skips
        // slot 1 with its 2 and leaves 1 of the 6 in slot 4. Seven fails although both slots
        // together hold 8, because quantities are not combined, and a failed take leaves both
        // slots as they were.
        EXPECT_EQ(quest.try_take_item(ref(ItemType::Quest, 4), c.request), c.taken) << c.name;
        EXPECT_EQ(quest.items[1], c.slot_1_after) << c.name;
        EXPECT_EQ(quest.items[4], c.slot_4_after) << c.name;
    }
}

} // namespace
} // namespace vosk_game_common
