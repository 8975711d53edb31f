/*
 * Checks an inventory that joins four pages of 30 slots and sends each call to one of them. Calls
 * that start from an item or a reference choose the page by item type, while calls that start from
 * an `ItemSlot` use the page and index it names and refuse equipment, ammo and vehicle slots.
 * Iteration joins the pages into one run of positions. A refused call gives an empty or failed
 * result and leaves the contents as they were.
 */
#include "vosk-game-common/src/inventory.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "vosk-game-common/tests/item_builders.hpp"

namespace vosk_game_common {
namespace {

using testing::gear;
using testing::inventory_slot;
using testing::potion;
using testing::ref;
using testing::stack;
using vosk_data::ItemType;

// Even the equipment kinds are built as stacks here, so the page must follow from the item type in
// the reference and not from whether the item is a stack or an equipment item.
TEST(Inventory, each_item_kind_goes_to_its_page) {
    struct Case {
        ItemType type;
        InventoryPageType page;
    };
    const std::array cases = {
        Case{ItemType::Face, InventoryPageType::Equipment},
        Case{ItemType::Jewellery, InventoryPageType::Equipment},
        Case{ItemType::SubWeapon, InventoryPageType::Equipment},
        Case{ItemType::Consumable, InventoryPageType::Consumables},
        Case{ItemType::Gem, InventoryPageType::Materials},
        Case{ItemType::Material, InventoryPageType::Materials},
        Case{ItemType::Quest, InventoryPageType::Materials},
        Case{ItemType::Vehicle, InventoryPageType::Vehicles},
    };
    for (const auto& c : cases) {
        Inventory inventory;
        auto added = inventory.try_add_item(Item{stack(c.type, 5, 1)});
        ASSERT_TRUE(added);
        EXPECT_EQ(added->first, inventory_slot(c.page, 0)) << vosk_data::enum_name(c.type);
        // Finding has to choose the same page as adding, or an item just added could not be found
        // by its reference.
        EXPECT_EQ(inventory.find_item(ref(c.type, 5)), inventory_slot(c.page, 0)) << vosk_data::enum_name(c.type);
    }
}

TEST(Inventory, a_new_inventory_is_empty_with_its_pages_in_order) {
    const Inventory inventory;
    EXPECT_EQ(inventory.money, Money{0});
    EXPECT_EQ(inventory.equipment.page_type, InventoryPageType::Equipment);
    EXPECT_EQ(inventory.consumables.page_type, InventoryPageType::Consumables);
    EXPECT_EQ(inventory.materials.page_type, InventoryPageType::Materials);
    EXPECT_EQ(inventory.vehicles.page_type, InventoryPageType::Vehicles);
    std::size_t count = 0;
    // Empty slots are visited too, so the number of steps is the full slot count whatever the
    // inventory holds.
    for (const auto& slot : inventory.iter()) {
        EXPECT_FALSE(slot);
        ++count;
    }
    EXPECT_EQ(count, inventory_slot_count);
}

// A position is 30 times the page's place in the order plus the slot index: slot 29 of the
// consumables is 30 + 29 = 59, slot 0 of the materials is 60, and slot 29 of the vehicles is 90 +
// 29 = 119. The pages are filled in a different order, so the order of filling cannot pass for the
// order of the walk.
TEST(Inventory, iter_walks_the_pages_in_order_and_each_page_in_slot_order) {
    Inventory inventory;
    inventory.vehicles.slots[29] = Item{gear(ItemType::Vehicle, 4)};
    inventory.equipment.slots[1] = Item{gear(ItemType::Back, 1)};
    inventory.materials.slots[0] = Item{stack(ItemType::Gem, 3, 1)};
    inventory.consumables.slots[29] = Item{potion(2)};
    std::vector<std::pair<std::size_t, Item>> seen;
    std::size_t position = 0;
    for (const auto& slot : inventory.iter()) {
        if (slot) {
            seen.emplace_back(position, *slot);
        }
        ++position;
    }
    const std::vector<std::pair<std::size_t, Item>> expected = {
        {1, Item{gear(ItemType::Back, 1)}},
        {59, Item{potion(2)}},
        {60, Item{stack(ItemType::Gem, 3, 1)}},
        {119, Item{gear(ItemType::Vehicle, 4)}},
    };
    EXPECT_EQ(seen, expected);
}

// The last valid index is 29, so index 30 must give nothing instead of reaching past the page. An
// equipment item counts as one unit, so a request for two fails. A stack of 10 gives 4 but refuses
// 11 outright and does not hand over the 10 it has.
TEST(Inventory, take_quantity_considers_only_existing_inventory_slots) {
    struct Case {
        std::string name;
        ItemSlot slot;
        std::uint32_t request;
        std::optional<Item> taken;
    };
    const std::array cases = {
        Case{"part of a stack", inventory_slot(InventoryPageType::Consumables, 3), 4, Item{potion(4)}},
        Case{"more than the stack holds", inventory_slot(InventoryPageType::Consumables, 3), 11, std::nullopt},
        Case{"an empty slot", inventory_slot(InventoryPageType::Consumables, 4), 1, std::nullopt},
        Case{"index 30", inventory_slot(InventoryPageType::Consumables, 30), 1, std::nullopt},
        Case{"equipment slot", ItemSlot{ItemSlot::Equipment{vosk_data::EquipmentIndex::Weapon}}, 1, std::nullopt},
        Case{"ammo slot", ItemSlot{ItemSlot::Ammo{vosk_data::AmmoIndex::Arrow}}, 1, std::nullopt},
        Case{"vehicle slot", ItemSlot{ItemSlot::Vehicle{vosk_data::VehiclePartIndex::Engine}}, 1, std::nullopt},
        Case{"one equipment item", inventory_slot(InventoryPageType::Equipment, 0), 1, Item{gear(ItemType::Weapon, 2)}},
        Case{"two of an equipment item", inventory_slot(InventoryPageType::Equipment, 0), 2, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case gets fresh contents, because a successful take changes the slot that other
        // cases use.
        Inventory inventory;
        inventory.consumables.slots[3] = Item{potion(10)};
        inventory.equipment.slots[0] = Item{gear(ItemType::Weapon, 2)};
        EXPECT_EQ(inventory.try_take_quantity(c.slot, c.request), c.taken) << c.name;
    }
}

// 990 + 10 = 1000 is one over the limit, so nothing is merged, not even the 9 units that would
// fit. Offering exactly 9 then succeeds and fills the stack to 999.
TEST(Inventory, stacking_onto_a_slot_keeps_the_offered_item_with_the_caller_on_failure) {
    Inventory inventory;
    inventory.consumables.slots[2] = Item{potion(990)};
    const ItemSlot slot = inventory_slot(InventoryPageType::Consumables, 2);

    // Held in a named object so that it can still be compared after the refused call.
    const Item too_many{potion(10)};
    EXPECT_FALSE(inventory.try_stack_with_item(slot, too_many));
    EXPECT_EQ(inventory.consumables.slots[2], Item{potion(990)});
    EXPECT_EQ(too_many, Item{potion(10)});

    auto stacked = inventory.try_stack_with_item(slot, Item{potion(9)});
    ASSERT_TRUE(stacked);
    EXPECT_EQ(stacked->get(), Item{potion(999)});

    // An empty slot accepts the item as it is, and 29 is the highest index of a page.
    auto placed = inventory.try_stack_with_item(inventory_slot(InventoryPageType::Materials, 29),
                                                Item{stack(ItemType::Gem, 1, 1)});
    ASSERT_TRUE(placed);
    EXPECT_EQ(inventory.materials.slots[29], Item{stack(ItemType::Gem, 1, 1)});

    // An index past the page and an ammo slot are refused here just as they are by
    // `try_take_quantity`.
    EXPECT_FALSE(inventory.try_stack_with_item(inventory_slot(InventoryPageType::Materials, 30), Item{potion(1)}));
    EXPECT_FALSE(
        inventory.try_stack_with_item(ItemSlot{ItemSlot::Ammo{vosk_data::AmmoIndex::Bullet}}, Item{potion(1)}));
}

TEST(Inventory, has_empty_slot_looks_at_one_page) {
    Inventory inventory;
    for (auto& slot : inventory.vehicles.slots) {
        slot = Item{gear(ItemType::Vehicle, 1)};
    }
    EXPECT_FALSE(inventory.has_empty_slot(InventoryPageType::Vehicles));
    EXPECT_TRUE(inventory.has_empty_slot(InventoryPageType::Equipment));
    // Slot 17 lies inside the page, so a check that looked only at the first or last slot would
    // miss it.
    inventory.vehicles.slots[17].reset();
    EXPECT_TRUE(inventory.has_empty_slot(InventoryPageType::Vehicles));
}

// Iteration reaches the equipment page first, so a search of the whole inventory would meet the
// misplaced potion in slot 0 before the one in slot 8. Taking 5 must use up slot 8 and leave the
// misplaced stack alone.
TEST(Inventory, find_and_take_look_only_at_the_page_of_the_reference) {
    Inventory inventory;
    // Misplaced on the wrong page: not found there.
    inventory.equipment.slots[0] = Item{potion(5)};
    inventory.consumables.slots[8] = Item{potion(5)};
    EXPECT_EQ(inventory.find_item(ref(ItemType::Consumable, 1)), inventory_slot(InventoryPageType::Consumables, 8));
    EXPECT_FALSE(inventory.find_item(ref(ItemType::Consumable, 2)));
    auto taken = inventory.try_take_item(ref(ItemType::Consumable, 1), 5);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->first, inventory_slot(InventoryPageType::Consumables, 8));
    EXPECT_TRUE(inventory.equipment.slots[0]);
}

} // namespace
} // namespace vosk_game_common
