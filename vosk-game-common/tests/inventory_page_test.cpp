/*
 * Checks how a single page places items and gives them out. A successful add returns the slot
 * together with a reference to the stored item; a failed one returns the offered item as the
 * error, so the caller does not lose it. Stacks look for a matching stack with room and then for
 * an empty slot, while equipment needs an empty slot. Taking is served from one slot or not at
 * all.
 */
#include "vosk-game-common/src/inventory_page.hpp"

#include <gtest/gtest.h>

#include "vosk-game-common/tests/item_builders.hpp"

namespace vosk_game_common {
namespace {

using testing::gear;
using testing::inventory_slot;
using testing::potion;
using testing::ref;
using vosk_data::ItemType;

// Gives each slot a weapon with its own number from 100 up, so that no slot is empty and no potion
// finds a stack to join. The weapons are written straight into the slots, whatever the page type.
InventoryPage full_page(InventoryPageType page_type) {
    InventoryPage page(page_type);
    for (std::size_t i = 0; i < inventory_page_size; ++i) {
        page.slots[i] = Item{gear(ItemType::Weapon, 100 + i)};
    }
    return page;
}

// 500 + 600 = 1100 is over the limit of 999. The offered quantity is not split to top up slot 0:
// the whole 600 goes into slot 1.
TEST(InventoryPage, a_stack_without_room_for_the_whole_quantity_opens_a_new_stack) {
    InventoryPage page(InventoryPageType::Consumables);
    page.slots[0] = Item{potion(500)};
    auto added = page.try_add_stackable_item(potion(600));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->first, inventory_slot(InventoryPageType::Consumables, 1));
    // The addresses are compared because the returned reference must lead to the item inside the
    // page and not to a copy.
    EXPECT_EQ(&added->second.get(), &*page.slots[1]);
    EXPECT_EQ(page.slots[0], Item{potion(500)});
    EXPECT_EQ(page.slots[1], Item{potion(600)});
}

TEST(InventoryPage, a_full_page_hands_the_item_back_unchanged) {
    InventoryPage page = full_page(InventoryPageType::Consumables);
    // Gives the page one matching stack that lacks room, so the add has to fail on both the stack
    // search and the search for an empty slot.
    page.slots[4] = Item{potion(500)};
    const InventoryPage before = page;

    auto stack = page.try_add_stackable_item(potion(600));
    ASSERT_FALSE(stack);
    EXPECT_EQ(stack.error(), potion(600));

    auto equipment = page.try_add_equipment_item(gear(ItemType::Weapon, 1));
    ASSERT_FALSE(equipment);
    EXPECT_EQ(equipment.error(), gear(ItemType::Weapon, 1));

    // Durability 7 differs from the builder's default of 50, so an item rebuilt from its reference
    // alone would not compare equal.
    auto either = page.try_add_item(Item{gear(ItemType::Body, 2, 7)});
    ASSERT_FALSE(either);
    EXPECT_EQ(either.error(), Item{gear(ItemType::Body, 2, 7)});
    EXPECT_EQ(page, before);
}

// Offering 1 brings slot 3 to 998 + 1 = 999. Offering 5 would make 1003 there, so it goes to slot
// 5 and gives 15. Offering 990 fits neither stack, as even slot 5 would reach 1000, so it lands in
// slot 0. That slot is empty and comes before both stacks, which shows that stacks are tried
// first.
TEST(InventoryPage, stacks_fill_the_first_matching_stack_with_room_before_any_empty_slot) {
    struct Case {
        std::string name;
        std::uint32_t offered;
        std::size_t slot;
        std::uint32_t quantity_after;
    };
    // Slot 0 empty, slot 3 holds 998, slot 5 holds 10 of the same potion.
    const std::array cases = {
        Case{"the first stack with room", 1, 3, 999},
        Case{"a later stack when the first lacks room", 5, 5, 15},
        Case{"an empty slot when no stack has room", 990, 0, 990},
    };
    for (const auto& c : cases) {
        InventoryPage page(InventoryPageType::Consumables);
        page.slots[3] = Item{potion(998)};
        page.slots[5] = Item{potion(10)};
        auto added = page.try_add_item(Item{potion(c.offered)});
        ASSERT_TRUE(added) << c.name;
        EXPECT_EQ(added->first, inventory_slot(InventoryPageType::Consumables, c.slot)) << c.name;
        EXPECT_EQ(added->second.get().quantity(), c.quantity_after) << c.name;
    }
}

// The same weapon on both sides of the gap shows that equal equipment is not stacked: the new one
// goes into slot 1.
TEST(InventoryPage, equipment_takes_the_first_empty_slot) {
    InventoryPage page(InventoryPageType::Equipment);
    page.slots[0] = Item{gear(ItemType::Weapon, 1)};
    page.slots[2] = Item{gear(ItemType::Weapon, 1)};
    auto added = page.try_add_item(Item{gear(ItemType::Weapon, 1)});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->first, inventory_slot(InventoryPageType::Equipment, 1));
}

// A request for 5 passes over slot 2 with its 3 units and leaves 5 of the 10 in slot 7. A request
// for 11 fails although the page holds 13 in all, because quantities from several slots are not
// combined.
TEST(InventoryPage, taking_scans_for_the_first_slot_that_can_give_the_whole_request) {
    struct Case {
        std::string name;
        std::uint32_t request;
        std::optional<std::size_t> slot;
        std::uint32_t slot_2_after;
        std::uint32_t slot_7_after;
    };
    const std::array cases = {
        Case{"passes over a stack with too few", 5, 7, 3, 5},
        Case{"empties a stack of exactly the request", 3, 2, 0, 10},
        Case{"reduces the first larger stack", 2, 2, 1, 10},
        Case{"no stack is large enough", 11, std::nullopt, 3, 10},
    };
    for (const auto& c : cases) {
        InventoryPage page(InventoryPageType::Consumables);
        page.slots[2] = Item{potion(3)};
        page.slots[7] = Item{potion(10)};
        auto taken = page.try_take_item(ref(ItemType::Consumable, 1), c.request);
        if (c.slot) {
            ASSERT_TRUE(taken) << c.name;
            EXPECT_EQ(taken->first, inventory_slot(InventoryPageType::Consumables, *c.slot)) << c.name;
            EXPECT_EQ(taken->second, Item{potion(c.request)}) << c.name;
        } else {
            EXPECT_FALSE(taken) << c.name;
        }
        // Taking exactly 3 clears slot 2, so an empty slot is read as quantity 0. Slot 7 is not
        // emptied by these cases and can be read directly.
        EXPECT_EQ(page.slots[2] ? page.slots[2]->quantity() : 0u, c.slot_2_after) << c.name;
        EXPECT_EQ(page.slots[7]->quantity(), c.slot_7_after) << c.name;
    }
}

TEST(InventoryPage, taking_equipment_gives_one_item_only) {
    InventoryPage page(InventoryPageType::Equipment);
    page.slots[4] = Item{gear(ItemType::Head, 9, 1)};
    page.slots[6] = Item{gear(ItemType::Head, 9, 2)};
    // Two items with this reference are on the page, but each slot can give only one, so a request
    // for two fails.
    EXPECT_FALSE(page.try_take_item(ref(ItemType::Head, 9), 2));
    auto taken = page.try_take_item(ref(ItemType::Head, 9), 1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->first, inventory_slot(InventoryPageType::Equipment, 4));
    // The reference matches both items; durability 1 shows that the one in the earlier slot was
    // taken.
    EXPECT_EQ(taken->second, Item{gear(ItemType::Head, 9, 1)});
    EXPECT_FALSE(page.slots[4]);
    EXPECT_TRUE(page.slots[6]);
}

} // namespace
} // namespace vosk_game_common
