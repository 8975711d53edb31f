/*
 * Pins the byte layout of the server's item packets: item lists, worn equipment, ammo, vehicle
 * parts, item life, item use and pickup results. A record goes through round_trip() to show that
 * write() and read() agree, while read_bytes() feeds hand-made bodies to one reader to fix the
 * meaning of single bytes. Two failures are kept apart: UnexpectedEof for a body that ends too
 * soon, and InvalidPacket for a wrong command or a refused value. The small helpers at the top
 * build slots and items for the cases.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_item.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::AmmoIndex;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_data::VehiclePartIndex;
using vosk_game_common::ClientEntityId;
using vosk_game_common::EquipmentItem;
using vosk_game_common::InventoryPageType;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::Money;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;
using Pickup = PacketServerPickupItemDropResult;

// The index counts from zero within its page. On the wire a slot is one running number: the cases
// below use 42 for Consumables 0, 43 for Consumables 1 and 72 for Materials 0.
ItemSlot inventory(InventoryPageType page, std::size_t index) {
    return ItemSlot{ItemSlot::Inventory{page, index}};
}

// Each optional detail is set to a non-zero value, so a field lost on the wire breaks the
// comparison. Gem 300 also needs more than one byte.
EquipmentItem part(ItemType type, std::size_t number) {
    return EquipmentItem{.item = {type, number}, .gem = 300, .life = 1000, .grade = 15, .has_socket = true};
}

// One entry for each of three slot kinds, holding a stack, nothing and an equipment part, so a
// single list exercises both item forms and the empty slot.
ItemSlotList some_items() {
    return {{inventory(InventoryPageType::Consumables, 0), Item{StackableItem{{ItemType::Consumable, 5}, 20}}},
            {ItemSlot{ItemSlot::Equipment{EquipmentIndex::Earring}}, std::nullopt},
            {ItemSlot{ItemSlot::Vehicle{VehiclePartIndex::Arms}}, Item{part(ItemType::Vehicle, 7)}}};
}

TEST(GameServerPacketsItem, RecordsRoundTrip) {
    EXPECT_EQ(round_trip(PacketServerRewardItems{some_items()}), PacketServerRewardItems{some_items()});
    // The presence of money picks the command: 0x717 carries it and 0x718 leaves it out. A
    // negative amount checks that the sign survives.
    const PacketServerUpdateInventory with_money{some_items(), Money{-3}};
    EXPECT_EQ(round_trip(with_money), with_money);
    EXPECT_EQ(written_packet(with_money.write()).command, 0x717);
    const PacketServerUpdateInventory without_money{some_items(), std::nullopt};
    EXPECT_EQ(round_trip(without_money), without_money);
    EXPECT_EQ(written_packet(without_money.write()).command, 0x718);

    // Run speed is an optional tail, so both records are tried without it and with it. 425 does
    // not fit in one byte, which makes a cut to eight bits visible.
    for (const auto run_speed : {std::optional<std::uint16_t>(), std::optional<std::uint16_t>(425)}) {
        const PacketServerUpdateEquipment equipment{
            {9}, EquipmentIndex::Ring, part(ItemType::Jewellery, 20), run_speed};
        EXPECT_EQ(round_trip(equipment), equipment);
        const PacketServerUpdateVehiclePart vehicle{{9}, VehiclePartIndex::Leg, part(ItemType::Vehicle, 3), run_speed};
        EXPECT_EQ(round_trip(vehicle), vehicle);
    }
    // An empty item stands for a slot that now holds nothing; it must come back as nullopt, not as
    // an item numbered zero.
    const PacketServerUpdateEquipment taken_off{{9}, EquipmentIndex::Face, std::nullopt, std::nullopt};
    EXPECT_EQ(round_trip(taken_off), taken_off);
    // 1023 is the largest item number the ten-bit field takes. The quantity must be 999 here
    // because the wire has no room for it and the reader fills in that number.
    const PacketServerUpdateAmmo ammo{{4}, AmmoIndex::Throw, StackableItem{{ItemType::Material, 1023}, 999}};
    EXPECT_EQ(round_trip(ammo), ammo);
    // Uses the ammo form of ItemSlot, which some_items() does not contain.
    const PacketServerUpdateItemLife life{ItemSlot{ItemSlot::Ammo{AmmoIndex::Bullet}}, 777};
    EXPECT_EQ(round_trip(life), life);
    const PacketServerUseItem use{{3}, {ItemType::Consumable, 301}, inventory(InventoryPageType::Consumables, 3)};
    EXPECT_EQ(round_trip(use), use);
    const PacketServerUseItem use_without_slot{{3}, {ItemType::Consumable, 301}, std::nullopt};
    EXPECT_EQ(round_trip(use_without_slot), use_without_slot);
    // The result holds one of three alternatives: an item with its slot, an amount of money, or an
    // error.
    for (const Pickup& pickup : {Pickup{{5},
                                        Pickup::PickedUpItem{inventory(InventoryPageType::Materials, 9),
                                                             Item{StackableItem{{ItemType::Gem, 4}, 2}}}},
                                 Pickup{{5}, Money{500}}, Pickup{{5}, PickupItemDropError::InventoryFull}}) {
        EXPECT_EQ(round_trip(pickup), pickup);
    }
}

TEST(GameServerPacketsItem, ReadersRefuseAnotherCommand) {
    // A body of 32 bytes is longer than the fixed part of these records, so the refusal cannot
    // come from missing data.
    const auto other = packet(0x7ff, Bytes(32, 1));
    EXPECT_EQ(PacketServerRewardItems::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUpdateInventory::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUpdateEquipment::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUpdateAmmo::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUpdateVehiclePart::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUpdateItemLife::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUseItem::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(Pickup::read(other).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsItem, UpdateInventoryWithoutMoneyReadsTheFirstByteAsTheCount) {
    // Eight money bytes under 0x718: count 1, slot 42 (first consumable slot), then six item bytes.
    const Bytes bytes = {1, 42, 10 | 2 << 5, 0, 5, 0, 0, 0};
    // The first item word is 10 + 2 * 32 = 74: type code 10 (consumable) in the low five bits and
    // number 2 above them. The next four bytes are the quantity 5, low byte first.
    const auto read = PacketServerUpdateInventory::read(packet(0x718, bytes));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->money.has_value());
    ASSERT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->items[0].first, inventory(InventoryPageType::Consumables, 0));
    EXPECT_EQ(read->items[0].second, (Item{StackableItem{{ItemType::Consumable, 2}, 5}}));
}

TEST(GameServerPacketsItem, ItemListsFailOnTheirFirstBadEntry) {
    struct Case {
        Bytes bytes;
        PacketError error;
    };
    // An entry takes seven bytes, one for the slot and six for the item. The second case promises
    // two entries but holds one, so it runs out of data. The fourth also promises two, yet its
    // first slot, 139, is refused before the missing entry is reached. Slot 0 is refused as well,
    // and a count of 255 with nothing behind it ends too soon.
    const Case cases[] = {
        {{}, PacketError::UnexpectedEof},
        {{2, 42, 0, 0, 0, 0, 0, 0}, PacketError::UnexpectedEof},
        {{1, 0, 0, 0, 0, 0, 0, 0}, PacketError::InvalidPacket},
        {{2, 139, 0, 0, 0, 0, 0, 0}, PacketError::InvalidPacket},
        {{255}, PacketError::UnexpectedEof},
    };
    for (const auto& [bytes, error] : cases) {
        EXPECT_EQ(read_bytes<PacketServerRewardItems>(bytes).error(), error);
    }
}

TEST(GameServerPacketsItem, ItemListWritersRefuseMoreThan255Entries) {
    // The entry count travels in one byte. All entries name the same slot, which the writer
    // accepts; only their number is at fault.
    ItemSlotList items(256, {inventory(InventoryPageType::Equipment, 0), std::nullopt});
    EXPECT_EQ(write_error(PacketServerRewardItems{items}),
              "value out of bounds for field PacketServerRewardItems.items");
    // Dropping one entry leaves 255, the largest count that fits.
    items.pop_back();
    const auto read = round_trip(PacketServerRewardItems{items});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->items.size(), 255u);
}

TEST(GameServerPacketsItem, UpdateEquipmentReadsItsSlotKindAndRefusesBadSlots) {
    // Necklace (code 9) reads its part as jewellery; the run speed needs both its bytes.
    const auto necklace = read_bytes<PacketServerUpdateEquipment>({1, 0, 9, 0, 5, 0, 0, 0, 7});
    ASSERT_TRUE(necklace);
    EXPECT_EQ(necklace->equipment_index, EquipmentIndex::Necklace);
    ASSERT_TRUE(necklace->item.has_value());
    EXPECT_EQ(necklace->item->item, (vosk_data::ItemReference{ItemType::Jewellery, 5}));
    EXPECT_FALSE(necklace->run_speed.has_value());
    // The codes 0 and 12 name no equipment slot, although the rest of each body is well formed.
    for (const std::uint8_t code : {0, 12}) {
        EXPECT_EQ(read_bytes<PacketServerUpdateEquipment>({1, 0, code, 0, 5, 0, 0, 0}).error(),
                  PacketError::InvalidPacket);
    }
    // Entity id 0 is refused. The next line has a valid id but stops one byte short of the item
    // part, which gives the other error.
    EXPECT_EQ(read_bytes<PacketServerUpdateEquipment>({0, 0, 1, 0, 5, 0, 0, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerUpdateEquipment>({1, 0, 1, 0, 5, 0, 0}).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsItem, UpdateAmmoWordDecodes) {
    struct Case {
        std::uint16_t word;
        std::optional<PacketServerUpdateAmmo> expected;
    };
    // The low five bits hold the ammo kind and the next ten the item number. 0x8021 splits into
    // kind 1 (Bullet) and number 1, and its top bit has no effect on the result. 0x0002 is kind 2
    // with number 0, which reads as no ammo. Kinds 3 and 31 are refused even with number 0.
    const Case cases[] = {
        {0x0002, PacketServerUpdateAmmo{{1}, AmmoIndex::Throw, std::nullopt}},
        {0x0003, std::nullopt},
        {0x001F, std::nullopt},
        {0x8021, PacketServerUpdateAmmo{{1}, AmmoIndex::Bullet, StackableItem{{ItemType::Material, 1}, 999}}},
    };
    for (const auto& [word, expected] : cases) {
        // The word is split low byte first, behind entity id 1.
        const auto read = read_bytes<PacketServerUpdateAmmo>(
            {1, 0, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
        if (expected) {
            EXPECT_EQ(read, *expected) << word;
        } else {
            EXPECT_EQ(read.error(), PacketError::InvalidPacket) << word;
        }
    }
    // 1024 needs an eleventh bit. The error names the ammo part, not the outer record, because the
    // check belongs to that part.
    const PacketServerUpdateAmmo too_wide{{1}, AmmoIndex::Arrow, StackableItem{{ItemType::Material, 1024}, 999}};
    EXPECT_EQ(write_error(too_wide), "value out of bounds for field PacketEquipmentAmmoPart.item_number");
}

TEST(GameServerPacketsItem, UpdateVehiclePartRefusesIndexFour) {
    // Index 4 is refused, while index 0 is a real part, Body, unlike equipment code 0. An all-zero
    // item part reads as an empty slot.
    EXPECT_EQ(read_bytes<PacketServerUpdateVehiclePart>({1, 0, 4, 0, 0, 0, 0, 0}).error(), PacketError::InvalidPacket);
    const auto body = read_bytes<PacketServerUpdateVehiclePart>({1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(body, (PacketServerUpdateVehiclePart{{1}, VehiclePartIndex::Body, std::nullopt, std::nullopt}));
}

TEST(GameServerPacketsItem, UpdateItemLifeNeedsAValidSlot) {
    // Slots 139 and 0 are refused here, whereas PacketServerUseItem reads the same values as no
    // slot. The whole record is four bytes, so three are too few.
    EXPECT_EQ(read_bytes<PacketServerUpdateItemLife>({139, 0, 1, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerUpdateItemLife>({0, 0, 1, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerUpdateItemLife>({131, 0, 1}).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsItem, UseItemSlotNeverFailsTheRecord) {
    struct Case {
        Bytes bytes;
        std::optional<ItemSlot> slot;
    };
    // The slot byte is optional: missing, 0, 200 and 139 all read as nullopt, and 43 reads as the
    // second consumables slot. The item number is 0x012D = 301, and its type is not in the body,
    // so the reader supplies Consumable.
    const Case cases[] = {
        {{2, 0, 0x2D, 1}, std::nullopt},
        {{2, 0, 0x2D, 1, 0}, std::nullopt},
        {{2, 0, 0x2D, 1, 200}, std::nullopt},
        {{2, 0, 0x2D, 1, 139}, std::nullopt},
        {{2, 0, 0x2D, 1, 43}, inventory(InventoryPageType::Consumables, 1)},
    };
    for (const auto& [bytes, slot] : cases) {
        EXPECT_EQ(read_bytes<PacketServerUseItem>(bytes),
                  (PacketServerUseItem{{2}, {ItemType::Consumable, 0x12D}, slot}));
    }
    // The leniency covers the slot only. A zero entity id or half an item number still fails the
    // record.
    EXPECT_EQ(read_bytes<PacketServerUseItem>({0, 0, 1, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerUseItem>({2, 0, 1}).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsItem, PickupResultCodes) {
    struct Case {
        Bytes bytes;
        std::optional<Pickup> expected;
    };
    const Item gem{StackableItem{{ItemType::Gem, 1}, 3}};
    // After the drop entity comes a result code. Codes 1, 2 and 3 are errors that need no further
    // bytes, and the unknown code 9 reads like 1. Code 0 is followed by a slot word and six bytes
    // of item or money. A first word of 0x1F marks money, so F4 01 00 00 is 500. The word 11 + 32
    // = 43 is gem number 1, here with quantity 3.
    const Case cases[] = {
        {{7, 0, 1}, Pickup{{7}, PickupItemDropError::NotExist}},
        {{7, 0, 9}, Pickup{{7}, PickupItemDropError::NotExist}},
        {{7, 0, 2}, Pickup{{7}, PickupItemDropError::NoPermission}},
        {{7, 0, 3}, Pickup{{7}, PickupItemDropError::InventoryFull}},
        // Money: the slot code is not checked.
        {{7, 0, 0, 0xE7, 0x03, 0x1F, 0, 0xF4, 1, 0, 0}, Pickup{{7}, Money{500}}},
        {{7, 0, 0, 72, 0, 11 | 1 << 5, 0, 3, 0, 0, 0},
         Pickup{{7}, Pickup::PickedUpItem{inventory(InventoryPageType::Materials, 0), gem}}},
        // Zero money, an empty item, an item without a valid slot, no drop entity.
        {{7, 0, 0, 0, 0, 0x1F, 0, 0, 0, 0, 0}, std::nullopt},
        {{7, 0, 0, 72, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {{7, 0, 0, 0, 0, 11 | 1 << 5, 0, 3, 0, 0, 0}, std::nullopt},
        {{0, 0, 2}, std::nullopt},
    };
    for (const auto& [bytes, expected] : cases) {
        const auto read = read_bytes<Pickup>(bytes);
        if (expected) {
            EXPECT_EQ(read, *expected);
        } else {
            EXPECT_EQ(read.error(), PacketError::InvalidPacket);
        }
    }
    // A success needs all eleven bytes; this one has ten.
    EXPECT_EQ(read_bytes<Pickup>({7, 0, 0, 72, 0, 11 | 1 << 5, 0, 3, 0, 0}).error(), PacketError::UnexpectedEof);
    // The writer pads an error with zeros to the eleven bytes of a success, although the reader
    // accepts three.
    EXPECT_EQ(payload(written_packet(Pickup{{7}, PickupItemDropError::NoPermission}.write())),
              (Bytes{7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
