/*
 * Checks how equipping a list of items fills the slots, what comes back, and how iteration walks
 * the filled slots. `equip_items` returns two lists: the indexes of the slots that changed, and
 * the items left unworn, either because their kind has no slot or because a new item took their
 * place. Items are compared whole, so a change to the number or durability on the way would fail
 * too.
 */
#include "vosk-game-common/src/equipment.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "vosk-game-common/tests/item_builders.hpp"

namespace vosk_game_common {
namespace {

using testing::gear;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;

// Uses the enum's own value as the array position, so the tests depend on `equipped_items` being
// laid out in enum order.
std::size_t at(EquipmentIndex index) {
    return static_cast<std::size_t>(index);
}

TEST(Equipment, each_wearable_kind_goes_to_the_slot_of_its_name) {
    struct Case {
        ItemType type;
        EquipmentIndex index;
    };
    const std::array cases = {
        Case{ItemType::Face, EquipmentIndex::Face},     Case{ItemType::Head, EquipmentIndex::Head},
        Case{ItemType::Body, EquipmentIndex::Body},     Case{ItemType::Hands, EquipmentIndex::Hands},
        Case{ItemType::Feet, EquipmentIndex::Feet},     Case{ItemType::Back, EquipmentIndex::Back},
        Case{ItemType::Weapon, EquipmentIndex::Weapon}, Case{ItemType::SubWeapon, EquipmentIndex::SubWeapon},
    };
    for (const auto& c : cases) {
        Equipment equipment;
        const auto [updated, handed_back] = equipment.equip_items({gear(c.type, 7)});
        EXPECT_EQ(updated, std::vector{c.index}) << vosk_data::enum_name(c.type);
        EXPECT_TRUE(handed_back.empty()) << vosk_data::enum_name(c.type);
        EXPECT_EQ(equipment.equipped_items[at(c.index)], gear(c.type, 7)) << vosk_data::enum_name(c.type);
    }
}

TEST(Equipment, items_without_a_slot_of_their_kind_come_back_and_equip_nothing) {
    // Jewellery comes back as well, although the iteration test below puts such an item straight
    // into the Earring slot: `equip_items` does not choose a slot for it.
    for (const ItemType type : {ItemType::Jewellery, ItemType::Vehicle, ItemType::Consumable, ItemType::Gem}) {
        Equipment equipment;
        const auto [updated, handed_back] = equipment.equip_items({gear(type, 1)});
        EXPECT_TRUE(updated.empty()) << vosk_data::enum_name(type);
        EXPECT_EQ(handed_back, std::vector{gear(type, 1)}) << vosk_data::enum_name(type);
        EXPECT_EQ(equipment, Equipment{}) << vosk_data::enum_name(type);
    }
}

// Jewellery 3 has no slot and comes back first. Weapon 2 then pushes out weapon 1, which comes
// back second. Head 4 goes into an empty slot and hands nothing back. Each returned item therefore
// takes the place in the list of the input item that caused its return.
TEST(Equipment, a_replaced_item_comes_back_in_input_order) {
    Equipment equipment;
    equipment.equipped_items[at(EquipmentIndex::Weapon)] = gear(ItemType::Weapon, 1);
    const auto [updated, handed_back] =
        equipment.equip_items({gear(ItemType::Jewellery, 3), gear(ItemType::Weapon, 2), gear(ItemType::Head, 4)});
    EXPECT_EQ(updated, (std::vector{EquipmentIndex::Weapon, EquipmentIndex::Head}));
    EXPECT_EQ(handed_back, (std::vector{gear(ItemType::Jewellery, 3), gear(ItemType::Weapon, 1)}));
    EXPECT_EQ(equipment.equipped_items[at(EquipmentIndex::Weapon)], gear(ItemType::Weapon, 2));
}

// The Earring slot is filled before the Back slot, yet Back is expected first, so the order comes
// from the index and not from the filling. The vehicle part lives in an array of its own and must
// appear only in the second walk.
TEST(Equipment, iteration_yields_occupied_slots_in_index_order) {
    Equipment equipment;
    equipment.equipped_items[at(EquipmentIndex::Earring)] = gear(ItemType::Jewellery, 3);
    equipment.equipped_items[at(EquipmentIndex::Back)] = gear(ItemType::Back, 2);
    equipment.equipped_vehicle[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Arms)] =
        gear(ItemType::Vehicle, 9);
    std::vector<EquipmentItem> items;
    for (const EquipmentItem& item : equipment.iter_equipped_items()) {
        items.push_back(item);
    }
    EXPECT_EQ(items, (std::vector{gear(ItemType::Back, 2), gear(ItemType::Jewellery, 3)}));
    std::vector<EquipmentItem> vehicles;
    for (const EquipmentItem& item : equipment.iter_equipped_vehicles()) {
        vehicles.push_back(item);
    }
    EXPECT_EQ(vehicles, std::vector{gear(ItemType::Vehicle, 9)});
}

} // namespace
} // namespace vosk_game_common
