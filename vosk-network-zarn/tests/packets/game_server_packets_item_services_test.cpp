/*
 * Checks the packets that answer bank, npc store, repair and gem crafting requests. Whole records
 * are sent through writer and reader first; then short byte lists probe the leading code that
 * selects a variant, the counts, and the optional tail. The expected error matters throughout: a
 * bad code or count is an invalid packet, while a payload that ends too early is an unexpected
 * end. Constant items and a slot are shared by the tests and are not changed.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_item_services.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::ItemType;
using vosk_game_common::EquipmentItem;
using vosk_game_common::InventoryPageType;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::Money;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;

const Item potion{StackableItem{{ItemType::Consumable, 7}, 12}};
const Item sword{EquipmentItem{.item = {ItemType::Weapon, 88}, .durability = 50, .life = 700}};
const ItemSlot consumable_slot{ItemSlot::Inventory{InventoryPageType::Consumables, 2}};

TEST(GameServerPacketsItemServices, RecordsRoundTrip) {
    // Slot numbers may have gaps and reach 255, the most one byte can hold, and an entry without
    // an item must keep its number.
    const IndexedItemList bank = {{0, potion}, {159, std::nullopt}, {255, sword}};
    for (const auto& open : {PacketServerBankOpen{PacketServerBankOpen::Open{}},
                             PacketServerBankOpen{PacketServerBankOpen::SetItems{bank}},
                             PacketServerBankOpen{PacketServerBankOpen::UpdateItems{{}}}}) {
        EXPECT_EQ(round_trip(open), open);
    }
    // Money of -1 is a present value with all its bits set, so it must not come back as missing.
    for (const auto money : {std::optional<Money>(), std::optional<Money>(Money{-1})}) {
        const PacketServerBankTransaction transaction{consumable_slot, potion, money, 300, std::nullopt};
        EXPECT_EQ(round_trip(transaction), transaction);
    }
    const PacketServerNpcStoreTransactionError error{NpcStoreTransactionError::NotEnoughUnionPoints};
    EXPECT_EQ(round_trip(error), error);
    const PacketServerRepairedItemUsingNpc repaired{ItemSlot{ItemSlot::Equipment{vosk_data::EquipmentIndex::Weapon}},
                                                    sword, Money{90000}};
    EXPECT_EQ(round_trip(repaired), repaired);
    for (const auto& craft :
         {PacketServerCraftItem{PacketServerCraftItem::InsertGem{{{consumable_slot, std::nullopt}}}},
          PacketServerCraftItem{CraftInsertGemError::NoSocket},
          PacketServerCraftItem{CraftInsertGemError::SocketFull}}) {
        EXPECT_EQ(round_trip(craft), craft);
    }
}

TEST(GameServerPacketsItemServices, ReadersRefuseAnotherCommand) {
    // Thirty-two bytes are more than the 16 a transaction without money or a repair takes up, so a
    // reader that ignored the command would not fail merely for lack of data.
    const auto other = packet(0x7ff, Bytes(32, 1));
    EXPECT_EQ(PacketServerBankOpen::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerBankTransaction::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerNpcStoreTransactionError::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerRepairedItemUsingNpc::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerCraftItem::read(other).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsItemServices, BankOpenKinds) {
    // The reader is content with the kind byte alone, although the writer adds a zero after it.
    EXPECT_EQ(read_bytes<PacketServerBankOpen>({1}), PacketServerBankOpen{PacketServerBankOpen::Open{}});
    EXPECT_EQ(payload(PacketServerBankOpen{PacketServerBankOpen::Open{}}.write().value()), (Bytes{1, 0}));
    EXPECT_EQ(read_bytes<PacketServerBankOpen>({3}).error(), PacketError::InvalidPacket);
    // Kind 0 is known and needs a count, so this is a short read, unlike the unknown kind 3 above.
    EXPECT_EQ(read_bytes<PacketServerBankOpen>({0}).error(), PacketError::UnexpectedEof);
    // One entry takes seven bytes, a slot number and a six-byte item; here the last item byte is
    // missing.
    EXPECT_EQ(read_bytes<PacketServerBankOpen>({2, 1, 200, 0, 0, 0, 0, 0}).error(), PacketError::UnexpectedEof);
    // The bank slot byte is taken as it comes.
    const auto update = read_bytes<PacketServerBankOpen>({2, 1, 200, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(update, (PacketServerBankOpen{PacketServerBankOpen::UpdateItems{{{200, std::nullopt}}}}));
    // Slot 256 does not fit the single byte, and the writer refuses it instead of wrapping to 0.
    EXPECT_EQ(write_error(PacketServerBankOpen{PacketServerBankOpen::SetItems{{{256, std::nullopt}}}}),
              "value out of bounds for field PacketServerBankOpen.items");
}

// Without money the payload is 16 bytes. Four more bytes are not enough for an amount and are
// ignored; with eight, 1, 2, 3, 4 and four zeros read as 0x04030201. Dropping below 16 cuts a
// required field, which is an error.
TEST(GameServerPacketsItemServices, BankTransactionMoneyNeedsAllEightBytes) {
    Bytes bytes =
        payload(written_packet(PacketServerBankTransaction{consumable_slot, potion, std::nullopt, 3, sword}.write()));
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_FALSE(read_bytes<PacketServerBankTransaction>(bytes)->inventory_money.has_value());
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    EXPECT_FALSE(read_bytes<PacketServerBankTransaction>(bytes)->inventory_money.has_value());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    EXPECT_EQ(read_bytes<PacketServerBankTransaction>(bytes)->inventory_money, Money{0x04030201});
    bytes.resize(15);
    EXPECT_EQ(read_bytes<PacketServerBankTransaction>(bytes).error(), PacketError::UnexpectedEof);
    // Also far too short, but the invalid leading bytes are refused before the reader gets to the
    // missing ones.
    EXPECT_EQ(read_bytes<PacketServerBankTransaction>({0, 0, 1, 0}).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsItemServices, NpcStoreErrorCodes) {
    // The counter is wider than a byte so that the loop can end after 255. Wire codes start at 1
    // and the enum at 0, so code 6 gives the enum value 5, while 0 and 7 to 255 are refused.
    for (unsigned code = 0; code < 256; ++code) {
        const auto read = read_bytes<PacketServerNpcStoreTransactionError>({static_cast<std::uint8_t>(code)});
        if (code >= 1 && code <= 6) {
            EXPECT_EQ(read->error, static_cast<NpcStoreTransactionError>(code - 1));
        } else {
            EXPECT_EQ(read.error(), PacketError::InvalidPacket) << code;
        }
    }
}

TEST(GameServerPacketsItemServices, RepairNeedsOneNonEmptyItem) {
    // The layout is 8 bytes of money, the count at 8, the slot at 9 and the item at 10 to 15; the
    // offsets below depend on it.
    Bytes bytes = payload(written_packet(PacketServerRepairedItemUsingNpc{
        ItemSlot{ItemSlot::Equipment{vosk_data::EquipmentIndex::Body}},
        sword,
        {5}}.write()));
    ASSERT_EQ(bytes.size(), 16u);
    // The unchanged bytes must be valid first, or the refusals below would prove nothing about the
    // changed ones.
    ASSERT_TRUE(read_bytes<PacketServerRepairedItemUsingNpc>(bytes));
    expect_every_prefix_is_cut_short<PacketServerRepairedItemUsingNpc>(
        packet(PacketServerRepairedItemUsingNpc::command, bytes));
    struct Case {
        std::size_t offset;
        std::uint8_t value;
    };
    // A count of 2, a count of 0, slot code 0, an empty item.
    for (const auto [offset, value] : {Case{8, 2}, Case{8, 0}, Case{9, 0}, Case{10, 0}}) {
        Bytes changed = bytes;
        changed[offset] = value;
        if (offset == 10) {
            // An item is empty only when all its bytes are zero, so clearing the first one is not
            // enough.
            std::fill(changed.begin() + 10, changed.end(), 0);
        }
        EXPECT_EQ(read_bytes<PacketServerRepairedItemUsingNpc>(changed).error(), PacketError::InvalidPacket) << offset;
    }
}

TEST(GameServerPacketsItemServices, CraftResultCodes) {
    EXPECT_EQ(read_bytes<PacketServerCraftItem>({2}), PacketServerCraftItem{CraftInsertGemError::NoSocket});
    EXPECT_EQ(read_bytes<PacketServerCraftItem>({3}), PacketServerCraftItem{CraftInsertGemError::SocketFull});
    // Code 1 is followed by a count, and a count of 0 is a valid, empty list. Without the count
    // the same code is a short read, as checked below.
    EXPECT_EQ(read_bytes<PacketServerCraftItem>({1, 0}), PacketServerCraftItem{PacketServerCraftItem::InsertGem{}});
    for (const std::uint8_t code : {0, 4, 255}) {
        EXPECT_EQ(read_bytes<PacketServerCraftItem>({code}).error(), PacketError::InvalidPacket);
    }
    EXPECT_EQ(read_bytes<PacketServerCraftItem>({1}).error(), PacketError::UnexpectedEof);
    // An error result is its code alone, with no count after it.
    EXPECT_EQ(payload(written_packet(PacketServerCraftItem{CraftInsertGemError::SocketFull}.write())), (Bytes{3}));
}

} // namespace
