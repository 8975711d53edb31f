/*
 * Checks the rules for single items and single slots: when two items count as the same, when one
 * may stack onto another, and how a quantity is taken out of a slot. Stacking either merges the
 * whole offered quantity or changes nothing and reports why, with the room left if only the limit
 * of 999 stood in the way. The free functions apply the same rules to an optional slot, where an
 * empty slot accepts the item.
 */
#include "vosk-game-common/src/item.hpp"

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "vosk-game-common/tests/item_builders.hpp"

namespace vosk_game_common {
namespace {

using testing::gear;
using testing::potion;
using testing::stack;
using vosk_data::ItemType;

// The comparison is not symmetric. A stack of weapon 3 calls equipment with the same reference the
// same item, but that equipment does not say so of the stack, so it matters which of the two items
// the call is made on.
TEST(Item, sameness_compares_references_for_stacks_and_every_field_for_equipment) {
    struct Case {
        std::string name;
        Item a;
        Item b;
        bool same;
    };
    const std::array cases = {
        Case{"stacks of one item, any quantities", Item{potion(1)}, Item{potion(999)}, true},
        Case{"stacks of different numbers", Item{potion(1)}, Item{stack(ItemType::Consumable, 2, 1)}, false},
        Case{"stacks of different kinds", Item{stack(ItemType::Gem, 1, 1)}, Item{stack(ItemType::Material, 1, 1)},
             false},
        // A stack only looks at the other item's reference.
        Case{"stack against equipment of the same reference", Item{stack(ItemType::Weapon, 3, 1)},
             Item{gear(ItemType::Weapon, 3)}, true},
        Case{"equipment against a stack of the same reference", Item{gear(ItemType::Weapon, 3)},
             Item{stack(ItemType::Weapon, 3, 1)}, false},
        Case{"equal equipment", Item{gear(ItemType::Body, 4, 10)}, Item{gear(ItemType::Body, 4, 10)}, true},
        Case{"equipment differing only in durability", Item{gear(ItemType::Body, 4, 10)},
             Item{gear(ItemType::Body, 4, 11)}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.is_same_item(c.b), c.same) << c.name;
    }
    // An empty slot contains no item, so it matches nothing.
    EXPECT_FALSE(contains_same_item(std::nullopt, Item{potion(1)}));
    EXPECT_TRUE(contains_same_item(Item{potion(3)}, Item{potion(1)}));
}

// `PartialStack` carries the room left in the target and not an amount that was moved: 500 onto
// 500 reports 999 - 500 = 499, and the target stays at 500. A full stack reports 0. An equipment
// target shows quantity 1 throughout, since an equipment item counts as one unit.
TEST(Item, stacking_checks_kind_then_reference_then_the_999_limit) {
    struct Case {
        std::string name;
        Item target;
        Item offered;
        std::optional<StackError> error;
        std::uint32_t quantity_after;
    };
    const std::array cases = {
        Case{"merges", Item{potion(500)}, Item{potion(499)}, std::nullopt, 999},
        Case{"sum of exactly 999", Item{potion(998)}, Item{potion(1)}, std::nullopt, 999},
        Case{"sum of 1000 leaves the room", Item{potion(500)}, Item{potion(500)},
             StackError{StackError::PartialStack{499}}, 500},
        Case{"a full stack has no room", Item{potion(999)}, Item{potion(1)}, StackError{StackError::PartialStack{0}},
             999},
        Case{"different items", Item{potion(1)}, Item{stack(ItemType::Consumable, 2, 1)},
             StackError{StackError::NotSameItem{}}, 1},
        Case{"equipment target", Item{gear(ItemType::Weapon, 1)}, Item{potion(1)},
             StackError{StackError::NotStackable{}}, 1},
        Case{"equipment offered", Item{potion(5)}, Item{gear(ItemType::Consumable, 1)},
             StackError{StackError::NotStackable{}}, 5},
        // Kind is tested before the limit and the reference.
        Case{"equipment offered that would also overflow", Item{potion(999)}, Item{gear(ItemType::Weapon, 9)},
             StackError{StackError::NotStackable{}}, 999},
    };
    for (const auto& c : cases) {
        // Stacking changes the target in place and the cases are const, so each one works on a
        // copy.
        Item target = c.target;
        const auto result = target.try_stack_with_item(c.offered);
        if (c.error) {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error(), *c.error) << c.name;
        } else {
            EXPECT_TRUE(result) << c.name;
        }
        EXPECT_EQ(target.quantity(), c.quantity_after) << c.name;
    }
}

// In 32 bits 10 + 0xFFFFFFFF wraps round to 9, which would look like a sum within the limit. The
// check must not rely on that sum; the room reported is 999 - 10 = 989.
TEST(Item, stacking_never_wraps_the_quantity) {
    Item target{potion(10)};
    const auto result = target.try_stack_with(potion(0xFFFFFFFF));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StackError{StackError::PartialStack{989}});
    EXPECT_EQ(target.quantity(), 10u);
}

TEST(Item, slot_forms_fill_an_empty_slot_and_leave_a_failed_slot_unchanged) {
    std::optional<Item> slot;
    auto placed = try_stack_with_item(slot, Item{gear(ItemType::Head, 2)});
    ASSERT_TRUE(placed);
    // The returned reference must lead to the item now held in the slot, not to a copy of it.
    EXPECT_EQ(&placed->get(), &*slot);
    EXPECT_EQ(*slot, Item{gear(ItemType::Head, 2)});

    std::optional<Item> stacked_slot = Item{potion(5)};
    auto stacked = try_stack_with_item(stacked_slot, Item{potion(7)});
    ASSERT_TRUE(stacked);
    EXPECT_EQ(stacked->get().quantity(), 12u);

    // The slot holds 5 + 7 = 12 by now, so 998 more would make 1010. The error gives the room as
    // 999 - 12 = 987, and both the slot and the offered item stay as they were.
    const Item offered{potion(998)};
    auto refused = try_stack_with_item(stacked_slot, offered);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), StackError{StackError::PartialStack{987}});
    EXPECT_EQ(*stacked_slot, Item{potion(12)});
    EXPECT_EQ(offered, Item{potion(998)});

    // This form works on a slot that holds a bare `StackableItem` instead of an `Item`. There is
    // no equipment in it, so the refusal shown here comes from a different reference.
    std::optional<StackableItem> ammo;
    ASSERT_TRUE(try_stack_with(ammo, stack(ItemType::Material, 7, 100)));
    auto more = try_stack_with(ammo, stack(ItemType::Material, 7, 50));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->get().quantity, 150u);
    auto other = try_stack_with(ammo, stack(ItemType::Material, 8, 1));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), StackError{StackError::NotSameItem{}});
}

// From a stack of 5, taking 5 clears the slot, taking 3 leaves 2, and asking for 6 gives nothing.
// Zero is the special case: a stack answers with an item of quantity 0 and keeps its 5, so a
// present result does not prove that units were moved. An equipment item gives nothing for zero,
// as only a request for exactly one is met.
TEST(Item, taking_from_one_slot_follows_the_equal_greater_smaller_rule) {
    struct Case {
        std::string name;
        std::optional<Item> slot;
        std::uint32_t request;
        std::optional<Item> taken;
        std::optional<Item> slot_after;
    };
    const std::array cases = {
        Case{"equal quantity empties the slot", Item{potion(5)}, 5, Item{potion(5)}, std::nullopt},
        Case{"larger stack is reduced", Item{potion(5)}, 3, Item{potion(3)}, Item{potion(2)}},
        Case{"zero of a stack gives an empty stack", Item{potion(5)}, 0, Item{potion(0)}, Item{potion(5)}},
        Case{"too few units", Item{potion(5)}, 6, std::nullopt, Item{potion(5)}},
        Case{"one equipment item", Item{gear(ItemType::Feet, 1)}, 1, Item{gear(ItemType::Feet, 1)}, std::nullopt},
        Case{"two of an equipment item", Item{gear(ItemType::Feet, 1)}, 2, std::nullopt, Item{gear(ItemType::Feet, 1)}},
        Case{"zero of an equipment item", Item{gear(ItemType::Feet, 1)}, 0, std::nullopt,
             Item{gear(ItemType::Feet, 1)}},
        Case{"empty slot", std::nullopt, 1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<Item> slot = c.slot;
        EXPECT_EQ(take_quantity_from_slot(slot, c.request), c.taken) << c.name;
        // The slot is compared after refused requests too, because a failed take must leave it
        // unchanged.
        EXPECT_EQ(slot, c.slot_after) << c.name;
    }
}

} // namespace
} // namespace vosk_game_common
