/*
 * Tests a table that finds engine entities by using the client entity id as an index. It has 65535
 * slots, so the ids 0 to 65534 have one and larger ids do not. The local player and the current
 * zone are separate fields, which clearing the table leaves as they are.
 */
#include "src/resources/client_entity_list.hpp"

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

using vosk_game_common::ClientEntityId;

TEST(ClientEntityList, starts_with_every_slot_and_field_empty) {
    const ClientEntityList list;
    ASSERT_EQ(list.entities.size(), 65535u);
    for (std::size_t id = 0; id < 65535; ++id) {
        ASSERT_FALSE(list.get(ClientEntityId{id})) << id;
    }
    EXPECT_FALSE(list.local_player_id);
    EXPECT_FALSE(list.local_player);
    EXPECT_FALSE(list.current_zone_id);
}

TEST(ClientEntityList, adds_replaces_removes_and_clears_without_touching_the_player) {
    ClientEntityList list;
    const engine::Entity first(3, 0);
    const engine::Entity second(4, 1);
    list.add(ClientEntityId{7}, first);
    EXPECT_EQ(list.get(ClientEntityId{7}), first);
    list.add(ClientEntityId{7}, second);
    EXPECT_EQ(list.get(ClientEntityId{7}), second);
    list.remove(ClientEntityId{7});
    EXPECT_FALSE(list.get(ClientEntityId{7}));

    // 65534 is the last slot, so this also shows that clear() reaches the end of the table.
    list.add(ClientEntityId{65534}, first);
    list.local_player_id = ClientEntityId{65534};
    list.local_player = first;
    list.current_zone_id = vosk_data::ZoneId(2);
    list.clear();
    EXPECT_FALSE(list.get(ClientEntityId{65534}));
    EXPECT_EQ(list.local_player_id, ClientEntityId{65534});
    EXPECT_EQ(list.local_player, first);
    EXPECT_EQ(list.current_zone_id, vosk_data::ZoneId(2));
}

TEST(ClientEntityList, ids_without_a_slot_are_ignored) {
    ClientEntityList list;
    // 65535 is the first id past the end. 70000 does not fit into 16 bits; cut down to them it
    // would become 4464 and wrongly hit a real slot.
    for (const std::size_t id : {std::size_t{65535}, std::size_t{70000}}) {
        list.add(ClientEntityId{id}, engine::Entity(1, 0));
        EXPECT_FALSE(list.get(ClientEntityId{id}));
        list.remove(ClientEntityId{id});
    }
    EXPECT_EQ(list.entities.size(), 65535u);
}

// A stream of bad ids must not flood the log: the 1st, 2nd, 4th, 8th, … are reported.
TEST(ClientEntityList, warnings_about_ids_without_a_slot_thin_out) {
    const vosk_core::LogCapture logs;
    ClientEntityList list;
    EXPECT_TRUE(list.has_slot(ClientEntityId{65534}));
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(list.has_slot(ClientEntityId{65535}));
    }
    EXPECT_EQ(list.ids_without_slot, 9u);
    // The accepted id does not count. Nine refusals pass the totals 1, 2, 4 and 8, which makes
    // four messages, and the last one says 8 although the counter has reached 9.
    EXPECT_EQ(logs.count("beyond the entity table"), 4u);
    EXPECT_TRUE(logs.contains("Ignoring entity id 65535 beyond the entity table (8 so far)"));
}

} // namespace
} // namespace vosk_client
