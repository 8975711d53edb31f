#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::ItemType;
using vosk_game_common::Item;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;

TEST(GameServerPacketsItemList, StringsNeedTheirTerminator) {
    const Bytes bytes = {'o', 'k', 0, 'n', 'o'};
    PacketReader reader(bytes);
    EXPECT_EQ(read_string(reader), std::string("ok"));
    EXPECT_EQ(read_string(reader).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsItemList, IndexedListsKeepTheirNumbersAndCheckTheirCount) {
    const IndexedItemList items = {{0, std::nullopt}, {255, Item{StackableItem{{ItemType::Gem, 9}, 1}}}};
    PacketWriter writer(0);
    ASSERT_TRUE(write_indexed_item_list(writer, items, "List.items"));
    PacketReader reader(writer.data());
    EXPECT_EQ(read_indexed_item_list(reader), items);

    // A count that claims more entries than the payload holds fails without reserving for it.
    const Bytes short_list = {200, 1, 0, 0, 0, 0, 0, 0};
    PacketReader short_reader(short_list);
    EXPECT_EQ(read_indexed_item_list(short_reader).error(), PacketError::UnexpectedEof);

    PacketWriter refused(0);
    EXPECT_EQ(write_indexed_item_list(refused, IndexedItemList(256), "List.items").error().message(),
              "value out of bounds for field List.items");
    EXPECT_TRUE(refused.data().empty());
}

} // namespace
