/*
 * Checks the quest result and NPC death trigger packets, both as whole records and as raw bytes,
 * including refused ids, codes and commands.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_network_common::PacketError;

TEST(GameServerPacketsQuest, RecordsRoundTrip) {
    // The top bit of the last number is set, so a reader that treated it as signed or dropped a
    // byte would be caught.
    const PacketServerQuestResult result{QuestResultType::TriggerFailed, 9, 0xA1B2C3D4};
    EXPECT_EQ(round_trip(result), result);
    EXPECT_EQ(round_trip(PacketServerRunNpcDeathTrigger{vosk_data::NpcId(901)}),
              PacketServerRunNpcDeathTrigger{vosk_data::NpcId(901)});
    // Eight bytes of 1 hold a valid result code and enough data, so the command alone causes the
    // refusal.
    EXPECT_EQ(PacketServerQuestResult::read(packet(0x731, Bytes(8, 1))).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerRunNpcDeathTrigger::read(packet(0x730, Bytes(8, 1))).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsQuest, QuestResultCodesOneToSix) {
    // Tries each possible byte. The wire code is one above the enum value, so code 1 reads as enum
    // value 0 and code 6 as 5; 0 and 7 to 255 are refused.
    for (unsigned code = 0; code < 256; ++code) {
        const auto read = read_bytes<PacketServerQuestResult>({static_cast<std::uint8_t>(code), 3, 4, 0, 0, 0});
        if (code >= 1 && code <= 6) {
            EXPECT_EQ(read, (PacketServerQuestResult{static_cast<QuestResultType>(code - 1), 3, 4}));
        } else {
            EXPECT_EQ(read.error(), PacketError::InvalidPacket) << code;
        }
    }
    EXPECT_EQ(read_bytes<PacketServerQuestResult>({1, 3, 4, 0, 0}).error(), PacketError::UnexpectedEof);
}

TEST(GameServerPacketsQuest, NpcDeathTriggerNeedsAnNpc) {
    // Id 0 means no NPC and is refused, while a single byte is only half an id.
    EXPECT_EQ(read_bytes<PacketServerRunNpcDeathTrigger>({0, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerRunNpcDeathTrigger>({1}).error(), PacketError::UnexpectedEof);
}

} // namespace
