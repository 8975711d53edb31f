/*
 * Checks the personal store records of the game server by writing them to packets and reading them
 * back, and by reading payloads spelled out byte by byte. Round trips show that writer and reader
 * agree, while the literal bytes pin the layout itself, which a round trip cannot do when both
 * halves share a mistake. The tests share two constant items and no changing state, so they can
 * run in any order. UnexpectedEof marks a payload that ends too soon, InvalidPacket a wrong
 * command or a refused value.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"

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
using Status = PersonalStoreTransactionStatus;

// One equipment item and one stack, because the two kinds carry different values and both must
// survive the packed item form.
const Item helmet{EquipmentItem{.item = {ItemType::Head, 31}, .life = 800}};
const Item arrows{StackableItem{{ItemType::Material, 2}, 300}};

TEST(GameServerPacketsSocialStore, RecordsRoundTrip) {
    const PacketServerOpenPersonalStore open{{11}, 65535, "Bargains"};
    EXPECT_EQ(round_trip(open), open);
    EXPECT_EQ(round_trip(PacketServerClosePersonalStore{{11}}), PacketServerClosePersonalStore{{11}});
    // 0xFFFFFFFF is the largest price that fits the wire's 32 bits; one more is refused by the
    // writer test below.
    const PacketServerPersonalStoreItemList list{{{0, helmet, {1000}}, {29, arrows, {0xFFFFFFFF}}}, {{3, arrows, {5}}}};
    EXPECT_EQ(round_trip(list), list);
    for (const auto status :
         {Status::Cancelled, Status::SoldOut, Status::NoMoreNeed, Status::BoughtFromStore, Status::SoldToStore}) {
        // The empty slot 4 beside the filled slot 5 shows that a missing item is kept here as a
        // slot that became empty.
        const PacketServerPersonalStoreTransactionResult result{status, {11}, {{4, std::nullopt}, {5, helmet}}};
        EXPECT_EQ(round_trip(result), result);
    }
    const PacketServerPersonalStoreTransactionUpdateMoneyAndInventory update{
        {123}, {{ItemSlot{ItemSlot::Inventory{InventoryPageType::Materials, 1}}, arrows}}};
    EXPECT_EQ(round_trip(update), update);

    // The 32 filler bytes rule out a short payload, so InvalidPacket can be put down to the
    // command.
    const auto other = packet(0x7ff, Bytes(32, 1));
    EXPECT_EQ(PacketServerOpenPersonalStore::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerClosePersonalStore::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPersonalStoreItemList::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPersonalStoreTransactionResult::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPersonalStoreTransactionUpdateMoneyAndInventory::read(other).error(),
              PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocialStore, StoreEntriesWithoutAnItemAreLeftOut) {
    // Two counts come first, then one entry for each list: slot byte, six item bytes, four price
    // bytes. The entry in slot 0 has a zero item and is dropped although its price is 9. The
    // second item starts with 10 | 2 << 5 = 74, type 10 in the low five bits and number 2 above
    // them.
    const Bytes bytes = {1, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 7, 10 | 2 << 5, 0, 1, 0, 0, 0, 50, 0, 0, 0};
    EXPECT_EQ(read_bytes<PacketServerPersonalStoreItemList>(bytes),
              (PacketServerPersonalStoreItemList{{}, {{7, Item{StackableItem{{ItemType::Consumable, 2}, 1}}, {50}}}}));
    expect_every_prefix_is_cut_short<PacketServerPersonalStoreItemList>(packet(0x7c4, bytes));
    // Counts of 255 with a single byte behind them must end in an error, not in a short list.
    EXPECT_EQ(read_bytes<PacketServerPersonalStoreItemList>({255, 255, 1}).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsSocialStore, TransactionStatusCodes) {
    struct Case {
        std::uint8_t code;
        std::optional<Status> status;
    };
    // Codes 4 and 5 read as one status, and so do 6 and 7, so reading a code and writing it again
    // may change the byte.
    const Case cases[] = {{0, std::nullopt},        {1, Status::Cancelled},       {2, Status::SoldOut},
                          {3, Status::NoMoreNeed},  {4, Status::BoughtFromStore}, {5, Status::BoughtFromStore},
                          {6, Status::SoldToStore}, {7, Status::SoldToStore},     {8, std::nullopt}};
    for (const auto& [code, status] : cases) {
        const auto read = read_bytes<PacketServerPersonalStoreTransactionResult>({1, 0, code, 0});
        if (status) {
            EXPECT_EQ(read, (PacketServerPersonalStoreTransactionResult{*status, {1}, {}}));
        } else {
            EXPECT_EQ(read.error(), PacketError::InvalidPacket) << int(code);
        }
    }
    // Of the two codes for SoldToStore the writer picks 6.
    EXPECT_EQ(payload(written_packet(PacketServerPersonalStoreTransactionResult{Status::SoldToStore, {1}, {}}.write())),
              (Bytes{1, 0, 6, 0}));
    // The status is valid here; the zero entity id is what gets refused.
    EXPECT_EQ(read_bytes<PacketServerPersonalStoreTransactionResult>({0, 0, 1, 0}).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocialStore, WritersRefuseNumbersTheWireCannotCarry) {
    EXPECT_EQ(write_error(PacketServerOpenPersonalStore{{1}, -1, "a"}),
              "value out of bounds for field PacketServerOpenPersonalStore.skin");
    // 1 << 32 would become price 0 if it were cut to 32 bits, so the writer has to fail.
    EXPECT_EQ(write_error(PacketServerPersonalStoreItemList{{{1, arrows, {std::int64_t{1} << 32}}}, {}}),
              "value out of bounds for field PacketServerPersonalStoreItemList.price");
}

TEST(GameServerPacketsSocialStore, OpenStoreNeedsItsTitle) {
    EXPECT_EQ(read_bytes<PacketServerOpenPersonalStore>({1, 0, 0xFF, 0xFF, 'a', 0}),
              (PacketServerOpenPersonalStore{{1}, 65535, "a"}));
    // The title lacks its terminating zero, which counts as a payload cut short.
    EXPECT_EQ(read_bytes<PacketServerOpenPersonalStore>({1, 0, 2, 0, 'a'}).error(), PacketError::UnexpectedEof);
    EXPECT_EQ(read_bytes<PacketServerClosePersonalStore>({0, 0}).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocialStore, UpdateMoneyAndInventoryItemsMayBeEmpty) {
    // Eight bytes of money, a count of 1, slot code 12, then six zero item bytes. Unlike in the
    // store list, the zero item is kept as nullopt.
    const Bytes bytes = {1, 0, 0, 0, 0, 0, 0, 0, 1, 12, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(read_bytes<PacketServerPersonalStoreTransactionUpdateMoneyAndInventory>(bytes),
              (PacketServerPersonalStoreTransactionUpdateMoneyAndInventory{
                  {1}, {{ItemSlot{ItemSlot::Inventory{InventoryPageType::Equipment, 0}}, std::nullopt}}}));
    expect_every_prefix_is_cut_short<PacketServerPersonalStoreTransactionUpdateMoneyAndInventory>(packet(0x7c7, bytes));
}

} // namespace
