/*
 * Checks the small records the game server sends around connecting, joining a zone, logging out
 * and changing money. Values are written and read back, then the limits are tested from both
 * sides: readers return a PacketError for bad input, while writers report a number that does not
 * fit by naming the record and field. The zone join record gets a hand-written payload as well,
 * because it has unused gaps and an unexpected field order that a round trip could not reveal.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_character.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using game_server_packets::PacketConnectionReply;
using vosk_network_common::PacketError;

TEST(GameServerPacketsCharacter, RecordsRoundTrip) {
    const PacketConnectionReply reply{.result = 3, .packet_sequence_id = 0xDEADBEEF, .reserved = 77};
    EXPECT_EQ(round_trip(reply), reply);
    const PacketServerLogoutResult logout{std::chrono::seconds(12)};
    EXPECT_EQ(round_trip(logout), logout);
    // A default result has no wait, which is written as zero seconds and has to come back as the
    // same default.
    EXPECT_EQ(round_trip(PacketServerLogoutResult{}), PacketServerLogoutResult{});
    // The three price rates differ from each other, so mixing them up in one direction breaks the
    // comparison.
    const PacketServerJoinZone join{.entity_id = {513},
                                    .experience_points = {0x12345678},
                                    .team = {0xCAFEF00D},
                                    .health_points = {1200},
                                    .mana_points = {300},
                                    .world_ticks = vosk_data::WorldTicks(987654),
                                    .craft_rate = 60000,
                                    .world_price_rate = 110,
                                    .item_price_rate = 90,
                                    .town_price_rate = 80};
    EXPECT_EQ(round_trip(join), join);
    // Money is signed and 64 bits wide: -5 tests the sign, and 1LL << 40 tests the bytes above the
    // lower 32 bits.
    EXPECT_EQ(round_trip(PacketServerUpdateMoney{{-5}}), PacketServerUpdateMoney{{-5}});
    EXPECT_EQ(round_trip(PacketServerRewardMoney{{1LL << 40}}), PacketServerRewardMoney{{1LL << 40}});
}

TEST(GameServerPacketsCharacter, ReadersRefuseAnotherCommand) {
    // 64 bytes are enough for any of the three records read from it, so the command, not a short
    // payload, has to cause the refusal.
    const auto other = packet(0x7ff, Bytes(64, 1));
    EXPECT_EQ(PacketConnectionReply::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerLogoutResult::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerJoinZone::read(other).error(), PacketError::InvalidPacket);
    // Both money records have the same eight-byte payload, so only the command tells them apart.
    // Each reader must refuse the other's packet.
    EXPECT_EQ(PacketServerUpdateMoney::read(packet(PacketServerRewardMoney::command, Bytes(8))).error(),
              PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerRewardMoney::read(packet(PacketServerUpdateMoney::command, Bytes(8))).error(),
              PacketError::InvalidPacket);
}

TEST(GameServerPacketsCharacter, ConnectionReplyAcceptsResultsUpToFour) {
    for (std::uint8_t result = 0; result <= 6; ++result) {
        // One result byte, then two 32-bit numbers, low byte first: sequence id 1 and reserved 2.
        const auto read = read_bytes<PacketConnectionReply>({result, 1, 0, 0, 0, 2, 0, 0, 0});
        if (result <= 4) {
            EXPECT_EQ(read, (PacketConnectionReply{result, 1, 2}));
        } else {
            // The cast makes a failure print the number; a std::uint8_t would be streamed as a
            // character.
            EXPECT_EQ(read.error(), PacketError::InvalidPacket) << int(result);
        }
    }
    expect_every_prefix_is_cut_short<PacketConnectionReply>(PacketConnectionReply{}.write());
}

TEST(GameServerPacketsCharacter, LogoutWaitOfZeroIsSuccess) {
    EXPECT_EQ(read_bytes<PacketServerLogoutResult>({0, 0}), PacketServerLogoutResult{});
    EXPECT_EQ(read_bytes<PacketServerLogoutResult>({30, 0}), PacketServerLogoutResult{std::chrono::seconds(30)});
    EXPECT_EQ(read_bytes<PacketServerLogoutResult>({30}).error(), PacketError::UnexpectedEof);
}

// The wait is an unsigned 16-bit count of seconds, so 65535 is the last value accepted. Both 65536
// and -1 must be refused, since a plain narrowing cast would turn them into 0 and 65535.
TEST(GameServerPacketsCharacter, WritersRefuseNumbersTheWireCannotCarry) {
    EXPECT_EQ(write_error(PacketServerLogoutResult{std::chrono::seconds(65536)}),
              "value out of bounds for field PacketServerLogoutResult.wait_duration");
    EXPECT_EQ(write_error(PacketServerLogoutResult{std::chrono::seconds(-1)}),
              "value out of bounds for field PacketServerLogoutResult.wait_duration");
    EXPECT_EQ(payload(PacketServerLogoutResult{std::chrono::seconds(65535)}.write()), (Bytes{0xFF, 0xFF}));
    PacketServerJoinZone join;
    join.health_points.hp = 65536;
    EXPECT_EQ(write_error(join), "value out of bounds for field PacketServerJoinZone.health_points");
    // Starts again from defaults so that the previous bad field cannot raise the error in place of
    // the next one.
    join = {};
    join.town_price_rate = 256;
    EXPECT_EQ(write_error(join), "value out of bounds for field PacketServerJoinZone.town_price_rate");
    join = {};
    join.world_ticks = vosk_data::WorldTicks(std::uint64_t{1} << 32);
    EXPECT_EQ(write_error(join), "value out of bounds for field PacketServerJoinZone.world_ticks");
}

TEST(GameServerPacketsCharacter, JoinZoneLayoutPutsTownRateBeforeItemRateAndTeamLast) {
    // 0xEE fills the bytes that the reader skips. A field read from a wrong offset would pick some
    // of them up and show a value far from the small expected one.
    Bytes bytes = {0, 0, 7, 0, 8, 0, 9, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 5, 0, 0xEE, 0xEE, 0xEE, 0xEE, 6, 0, 3, 4};
    bytes.insert(bytes.end(), 10, 0xEE);
    // The ticks start at byte 38 and the team at byte 42, for 46 bytes in all. The bytes 1, 2, 0,
    // 0 read low byte first give 0x201.
    bytes.insert(bytes.end(), {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 0, 0, 9, 0, 0, 0});
    const auto join = read_bytes<PacketServerJoinZone>(bytes);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->entity_id.value, 0u); // zero is accepted
    EXPECT_EQ(join->health_points.hp, 7);
    EXPECT_EQ(join->mana_points.mp, 8);
    EXPECT_EQ(join->experience_points.xp, 9u);
    EXPECT_EQ(join->craft_rate, 5);
    EXPECT_EQ(join->world_price_rate, 6);
    EXPECT_EQ(join->town_price_rate, 3);
    EXPECT_EQ(join->item_price_rate, 4);
    EXPECT_EQ(join->world_ticks, vosk_data::WorldTicks(0x201));
    EXPECT_EQ(join->team.id, 9u);
    expect_every_prefix_is_cut_short<PacketServerJoinZone>(packet(PacketServerJoinZone::command, bytes));
}

} // namespace
