/*
 * Checks two building blocks of item packets, zero-terminated strings and numbered item lists, by
 * reading and writing them directly instead of through a whole packet.
 */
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
    // This read must also consume the zero, so that the next one starts at "no" and runs out of
    // bytes before finding a terminator.
    EXPECT_EQ(read_part<std::string>(reader, wire::null_terminated_utf8), std::string("ok"));
    EXPECT_EQ(read_part<std::string>(reader, wire::null_terminated_utf8).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsItemList, IndexedListsKeepTheirNumbersAndCheckTheirCount) {
    const IndexedItemList items = {{0, std::nullopt}, {255, Item{StackableItem{{ItemType::Gem, 9}, 1}}}};
    PacketWriter writer(0);
    ASSERT_TRUE(write_part(writer, items, wire::indexed_item_list, "List.items"));
    EXPECT_EQ(read_by<IndexedItemList>(writer.data(), wire::indexed_item_list), items);

    // A count that claims more entries than the payload holds fails without reserving for it.
    const Bytes short_list = {200, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(read_by<IndexedItemList>(short_list, wire::indexed_item_list).error(), PacketError::UnexpectedEof);

    PacketWriter refused(0);
    // The count is a single byte, so 255 entries are the limit. It is checked before anything is
    // written, which leaves the writer empty.
    EXPECT_EQ(write_part(refused, IndexedItemList(256), wire::indexed_item_list, "List.items").error().message(),
              "value out of bounds for field List.items");
    EXPECT_TRUE(refused.data().empty());
}

} // namespace
