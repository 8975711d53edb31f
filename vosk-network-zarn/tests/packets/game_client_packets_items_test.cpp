/*
 * Checks the client packets that handle items: stores, bank, crafting, equipment, ammo, vehicle
 * parts, repair, use and drop. As the slots and items nest several codecs, the tests go from round
 * trips to exact bytes, then to values that the writer must refuse and payloads that the reader
 * must refuse. The shared constants are never modified, and the expected byte tables depend on
 * them, so changing one means updating those bytes too.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_items.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::AmmoIndex;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_data::VehiclePartIndex;
using vosk_game_common::EquipmentItem;
using vosk_game_common::InventoryPageType;
using vosk_game_common::Item;
using vosk_game_common::SkillSlot;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_fails;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::write_error;

// The index is not checked here, which lets the refusal tests build slots beyond the 30 places of
// a page.
ItemSlot inventory(InventoryPageType page, std::size_t index) {
    return ItemSlot{ItemSlot::Inventory{page, index}};
}

const ItemSlot potion_slot = inventory(InventoryPageType::Consumables, 0); // code 42
const ItemSlot sword_slot = inventory(InventoryPageType::Equipment, 3);    // code 15
const ItemSlot stone_slot = inventory(InventoryPageType::Materials, 29);   // code 101
// The two items cover both kinds of Item, one with durability and life and the other with a
// quantity.
const Item sword{EquipmentItem{.item = {ItemType::Weapon, 120}, .gem = 0, .durability = 50, .life = 900}};
const Item potions{StackableItem{{ItemType::Consumable, 7}, 20}};

TEST(GameClientPacketsItems, EveryRecordReadsBackAsWritten) {
    // Two entries in each list show that the reader finds where one entry ends and the next
    // begins, and 999 needs both quantity bytes.
    expect_round_trip(PacketClientNpcStoreTransaction{
        ClientEntityId{40}, {{1, 2, 3}, {0, 9, 999}}, {{potion_slot, 5}, {stone_slot, 1}}});
    // Empty lists are valid and leave just the 8-byte header.
    expect_round_trip(PacketClientNpcStoreTransaction{ClientEntityId{40}, {}, {}});
    expect_round_trip(PacketClientUseItem{potion_slot, ClientEntityId{3}});
    expect_round_trip(PacketClientUseItem{potion_slot, std::nullopt});
    expect_round_trip(PacketClientDropItemFromInventory{stone_slot, 12});
    // 100000 does not fit in 16 bits, so this also exercises the full 32-bit amount.
    expect_round_trip(PacketClientDropItemFromInventory{std::nullopt, 100000});
    expect_round_trip(PacketClientChangeEquipment{EquipmentIndex::Weapon, sword_slot});
    expect_round_trip(PacketClientChangeEquipment{EquipmentIndex::Earring, std::nullopt});
    expect_round_trip(PacketClientPickupItemDrop{ClientEntityId{500}});
    expect_round_trip(PacketClientChangeAmmo{AmmoIndex::Throw, potion_slot});
    expect_round_trip(PacketClientChangeAmmo{AmmoIndex::Arrow, std::nullopt});
    expect_round_trip(PacketClientBankOpen{});
    // One bank record carries two alternatives. Each is sent with a different kind of item and a
    // different flag, so both values of each choice are covered.
    expect_round_trip(PacketClientBankMoveItem{PacketClientBankMoveItem::Deposit{sword_slot, sword, true}});
    expect_round_trip(PacketClientBankMoveItem{PacketClientBankMoveItem::Withdraw{159, potions, false}});
    expect_round_trip(PacketClientCraftItem{PacketClientCraftItem::CraftInsertGem{EquipmentIndex::Ring, stone_slot}});
    expect_round_trip(PacketClientCraftItem{PacketClientCraftItem::CraftSkillDisassemble{SkillSlot{1, 2}, sword_slot}});
    expect_round_trip(PacketClientCraftItem{PacketClientCraftItem::CraftNpcDisassemble{ClientEntityId{8}, sword_slot}});
    // The alternatives differ in who does the work: a skill slot takes one byte, an NPC's entity
    // id two. The last NPC case uses three different materials, which would expose a change in
    // their order.
    expect_round_trip(PacketClientCraftItem{PacketClientCraftItem::CraftSkillUpgradeItem{
        SkillSlot{0, 1}, sword_slot, {stone_slot, stone_slot, potion_slot}}});
    expect_round_trip(PacketClientCraftItem{PacketClientCraftItem::CraftNpcUpgradeItem{
        ClientEntityId{8}, sword_slot, {stone_slot, potion_slot, sword_slot}}});
    expect_round_trip(PacketClientPersonalStoreListItems{ClientEntityId{61}});
    expect_round_trip(PacketClientPersonalStoreBuyItem{ClientEntityId{61}, 4, potions});
    expect_round_trip(PacketClientChangeVehiclePart{VehiclePartIndex::Arms, inventory(InventoryPageType::Vehicles, 2)});
    expect_round_trip(PacketClientChangeVehiclePart{VehiclePartIndex::Body, std::nullopt});
    expect_round_trip(PacketClientRepairItemUsingItem{potion_slot, sword_slot});
    expect_round_trip(PacketClientRepairItemUsingNpc{ClientEntityId{8}, sword_slot});
}

TEST(GameClientPacketsItems, WritesTheWireLayout) {
    struct Case {
        vosk_network_common::Packet packet;
        std::uint16_t command;
        Bytes bytes;
    };
    // Absent slots are sent as 0. Equipment indexes start at 1 and vehicle parts at 0, so Face is
    // 1 and Body is 0. The ammo word has the kind in its low 2 bits and the slot code above: 1 +
    // 72 * 4 = 289, or 0x0121. The store header has the id, both counts and four zero bytes before
    // the entries. An item word is type + number * 32, so potions start with 10 + 224 = 234, and
    // their quantity takes four bytes.
    const Case cases[] = {
        {packet_of(PacketClientChangeEquipment{EquipmentIndex::Face, std::nullopt}), 0x7a5, {1, 0, 0, 0}},
        {packet_of(PacketClientChangeVehiclePart{VehiclePartIndex::Body, potion_slot}), 0x7ca, {0, 0, 42, 0}},
        {packet_of(PacketClientDropItemFromInventory{std::nullopt, 500}), 0x7a4, {0, 0xF4, 0x01, 0, 0}},
        {packet_of(PacketClientChangeAmmo{AmmoIndex::Bullet, inventory(InventoryPageType::Materials, 0)}),
         0x7ab,
         {0x21, 0x01}},
        {packet_of(PacketClientUseItem{potion_slot, std::nullopt}), 0x7a3, {42, 0, 0, 0}},
        {packet_of(PacketClientBankOpen{}), 0x7ad, {0}},
        {packet_of(PacketClientNpcStoreTransaction{ClientEntityId{2}, {{1, 2, 3}}, {{potion_slot, 4}}}),
         0x7a1,
         {2, 0, 1, 1, 0, 0, 0, 0, 1, 2, 3, 0, 42, 4, 0}},
        {packet_of(PacketClientPersonalStoreBuyItem{ClientEntityId{3}, 7, potions}),
         0x7c5,
         {3, 0, 1, 7, 10 + (7 << 5), 0, 20, 0, 0, 0}},
        {packet_of(PacketClientCraftItem{PacketClientCraftItem::CraftSkillUpgradeItem{
             SkillSlot{0, 1}, sword_slot, {stone_slot, stone_slot, potion_slot}}}),
         0x7bc,
         {4, 1, 15, 101, 101, 42}},
        {packet_of(PacketClientCraftItem{PacketClientCraftItem::CraftNpcUpgradeItem{
             ClientEntityId{8}, sword_slot, {stone_slot, stone_slot, potion_slot}}}),
         0x7bc,
         {5, 8, 0, 15, 101, 101, 42}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.packet.command, c.command);
        EXPECT_EQ(payload(c.packet), c.bytes) << std::hex << c.command;
    }
}

TEST(GameClientPacketsItems, ValuesTheWireCannotCarryAreRefused) {
    // Each count is one byte, so 255 entries is the limit; 256 would be sent as 0 with the entries
    // still following.
    EXPECT_EQ(write_error(PacketClientNpcStoreTransaction{
                  ClientEntityId{1}, std::vector<PacketClientNpcStoreBuyItem>(256), {}}),
              "value out of bounds for field PacketClientNpcStoreTransaction.buy_items");
    // The entries get a valid slot, so that the count is what fails and not a slot inside the
    // list.
    EXPECT_EQ(write_error(PacketClientNpcStoreTransaction{
                  ClientEntityId{1}, {}, std::vector<PacketClientNpcStoreSellItem>(256, {potion_slot, 1})}),
              "value out of bounds for field PacketClientNpcStoreTransaction.sell_items");
    // Without an index check, 12 + 30 = 42 would pass for potion_slot, and another item would be
    // used.
    EXPECT_EQ(write_error(PacketClientUseItem{inventory(InventoryPageType::Equipment, 30), std::nullopt}),
              "value out of bounds for field PacketClientUseItem.item_slot");
    // 12 + 3 * 30 + 200 = 302 does not fit in a byte either; its low byte, 46, would name
    // Consumables index 4.
    EXPECT_EQ(write_error(PacketClientDropItemFromInventory{inventory(InventoryPageType::Vehicles, 200), 1}),
              "value out of bounds for field PacketClientDropItemFromInventory.item_slot");
    // The item number ends at 1023. The error names the nested item record, not the bank packet
    // that contains it.
    EXPECT_EQ(write_error(PacketClientBankMoveItem{
                  PacketClientBankMoveItem::Withdraw{0, Item{StackableItem{{ItemType::Gem, 1024}, 1}}, false}}),
              "value out of bounds for field PacketStackableItemFull.item_number");
    EXPECT_EQ(
        write_error(PacketClientCraftItem{PacketClientCraftItem::CraftSkillDisassemble{SkillSlot{0, 30}, sword_slot}}),
        "value out of bounds for field PacketClientCraftItem.skill_slot");
}

TEST(GameClientPacketsItems, ServerSideRefusesMalformedRequests) {
    const auto invalid = std::unexpected(PacketError::InvalidPacket);
    const auto eof = std::unexpected(PacketError::UnexpectedEof);
    struct Case {
        std::uint16_t command;
        Bytes bytes;
        // True expects InvalidPacket and false expects UnexpectedEof, so a row also fixes which of
        // the two errors is reported.
        bool invalid;
    };
    // Counts that promise more entries than the payload holds, codes outside their ranges,
    // missing items and a second store entry.
    const Case cases[] = {
        {0x7a1, {1, 0, 255, 0, 0, 0, 0, 0}, false},
        {0x7a1, {1, 0, 0, 1, 0, 0, 0, 0, 42, 1}, false},
        {0x7a1, {1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, true},
        {0x7a3, {139, 0, 0, 0}, true},
        {0x7a4, {139, 1, 0, 0, 0}, true},
        {0x7a5, {12, 0, 0, 0}, true},
        {0x7a5, {1, 0, 200, 0}, true},
        {0x7ab, {0x03, 0x00}, true},
        {0x7ab, {0x01, 0x04}, true},
        {0x7ae, {2, 42, 0, 0, 0, 0, 0, 0, 0}, true},
        {0x7ae, {0, 42, 0, 0, 0, 0, 0, 0, 0}, true},
        {0x7bc, {6, 1, 1}, true},
        {0x7bc, {4, 1, 15, 101, 101}, false},
        {0x7c5, {3, 0, 2, 7, 0x4A, 0, 20, 0, 0, 0}, true},
        {0x7ca, {4, 0, 0, 0}, true},
        {0x7cd, {0, 0, 15, 0}, true},
    };
    for (const auto& c : cases) {
        const auto p = packet(c.command, c.bytes);
        const auto expected = c.invalid ? invalid : eof;
        // The read functions belong to unrelated record types, so the command number picks the one
        // to call.
        switch (c.command) {
        case 0x7a1:
            EXPECT_EQ(PacketClientNpcStoreTransaction::read(p), expected);
            break;
        case 0x7a3:
            EXPECT_EQ(PacketClientUseItem::read(p), expected);
            break;
        case 0x7a4:
            EXPECT_EQ(PacketClientDropItemFromInventory::read(p), expected);
            break;
        case 0x7a5:
            EXPECT_EQ(PacketClientChangeEquipment::read(p), expected);
            break;
        case 0x7ab:
            EXPECT_EQ(PacketClientChangeAmmo::read(p), expected);
            break;
        case 0x7ae:
            EXPECT_EQ(PacketClientBankMoveItem::read(p), expected);
            break;
        case 0x7bc:
            EXPECT_EQ(PacketClientCraftItem::read(p), expected);
            break;
        case 0x7c5:
            EXPECT_EQ(PacketClientPersonalStoreBuyItem::read(p), expected);
            break;
        case 0x7ca:
            EXPECT_EQ(PacketClientChangeVehiclePart::read(p), expected);
            break;
        // This branch serves 0x7cd. A row with a new command needs a case of its own, or it ends
        // up with the repair record and tests the wrong reader.
        default:
            EXPECT_EQ(PacketClientRepairItemUsingNpc::read(p), expected);
            break;
        }
    }
    // With both lists filled, this payload is 8 + 2 * 4 + 2 * 3 = 22 bytes, so it can be cut
    // within the header, a buy entry or a sell entry.
    expect_every_cut_fails(PacketClientNpcStoreTransaction{
        ClientEntityId{40}, {{1, 2, 3}, {0, 9, 999}}, {{potion_slot, 5}, {stone_slot, 1}}});
    // The deposit adds a nested item to the cut positions, with a slot before it and a flag after
    // it.
    expect_every_cut_fails(PacketClientBankMoveItem{PacketClientBankMoveItem::Deposit{sword_slot, sword, true}});
}

} // namespace
