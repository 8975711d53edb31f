/*
 * Checks the packets that tell a client about changed levels, speeds, experience, stats and
 * abilities. Each record must read back as written, and the readers must refuse zero ids, unknown
 * codes and foreign commands. Records hold wider numbers than the wire does, so the writers must
 * fail, naming record and field, rather than cut a number down. Two choices travel outside the
 * plain fields: payload length decides whether level values are present, and the command decides
 * whether an ability value is added or set.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_stats.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::AbilityType;
using vosk_game_common::BasicStatType;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_fails;
using vosk_network_zarn_test::expect_other_command_refused;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::invalid_packet;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::unexpected_eof;
using vosk_network_zarn_test::write_error;

// Shared by the round trip, the level cases and the command check; its numbers must match the
// twelve literal bytes in the level cases.
const PacketServerUpdateLevel levelled{ClientEntityId{4}, PacketServerUpdateLevel::Values{{61}, {123456}, {5}, {2}}};

TEST(GameServerPacketsEntityStats, EveryRecordReadsBackAsWritten) {
    expect_round_trip(PacketServerChangeNpcId{ClientEntityId{4}, vosk_data::NpcId(900)});
    expect_round_trip(PacketServerUpdateSpeed{ClientEntityId{4}, 425, 15});
    expect_round_trip(levelled);
    expect_round_trip(PacketServerUpdateLevel{ClientEntityId{4}, std::nullopt});
    // 0xFFFFFFFF is the largest experience value that four bytes can hold.
    expect_round_trip(PacketServerUpdateXpStamina{0xFFFFFFFF, 5000, ClientEntityId{8}});
    expect_round_trip(PacketServerUpdateXpStamina{1, 0, std::nullopt});
    expect_round_trip(PacketServerUpdateBasicStat{BasicStatType::Charm, 65535});
    for (const auto type : {AbilityType::Strength, AbilityType::Health, AbilityType::Job}) {
        // The negative value makes sure the four value bytes are read as signed.
        expect_round_trip(PacketServerUpdateAbilityValue{true, type, -7});
        expect_round_trip(PacketServerUpdateAbilityValue{false, type, 1 << 30});
    }
}

// The level packet is absent because cutting it down to its two id bytes, or one more, still gives
// a valid record without values.
TEST(GameServerPacketsEntityStats, EveryCutIsRefused) {
    expect_every_cut_fails(PacketServerChangeNpcId{ClientEntityId{4}, vosk_data::NpcId(900)});
    expect_every_cut_fails(PacketServerUpdateSpeed{ClientEntityId{4}, 425, 15});
    expect_every_cut_fails(PacketServerUpdateXpStamina{7, 5, ClientEntityId{8}});
    expect_every_cut_fails(PacketServerUpdateBasicStat{BasicStatType::Charm, 3});
    expect_every_cut_fails(PacketServerUpdateAbilityValue{true, AbilityType::Strength, 3});
}

TEST(GameServerPacketsEntityStats, LevelValuesStartOnlyWithTwoMoreBytes) {
    struct Case {
        Bytes bytes;
        vosk_network_common::PacketResult<PacketServerUpdateLevel> result;
    };
    // After the 2-byte id, fewer than two bytes mean no values, so a lone 61 is ignored. From two
    // bytes on, all ten are required: level, four bytes of experience (40 E2 01 00 is 123456), and
    // two more pairs. Eleven bytes in total are therefore a short read, and twelve give the full
    // record.
    const Case cases[] = {
        {{4, 0}, PacketServerUpdateLevel{ClientEntityId{4}, std::nullopt}},
        {{4, 0, 61}, PacketServerUpdateLevel{ClientEntityId{4}, std::nullopt}},
        {{4, 0, 61, 0, 1, 2}, unexpected_eof},
        {{4, 0, 61, 0, 0x40, 0xE2, 0x01, 0, 5, 0, 2}, unexpected_eof},
        {{4, 0, 61, 0, 0x40, 0xE2, 0x01, 0, 5, 0, 2, 0}, levelled},
        {{0, 0}, invalid_packet},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PacketServerUpdateLevel::read(packet(0x79e, c.bytes)), c.result);
    }
    EXPECT_EQ(payload(packet_of(PacketServerUpdateLevel{ClientEntityId{4}, std::nullopt})), (Bytes{4, 0}));
}

TEST(GameServerPacketsEntityStats, ReadersRefuseCodesOutsideTheirRanges) {
    // Code 5 is the last valid stat, as the next check shows, so 6 is the first one past the end.
    EXPECT_EQ(PacketServerUpdateBasicStat::read(packet(0x7a9, {6, 1, 0})), invalid_packet);
    EXPECT_EQ(PacketServerUpdateBasicStat::read(packet(0x7a9, {5, 1, 0})),
              (PacketServerUpdateBasicStat{BasicStatType::Sense, 1}));
    // Entity 4 is fine here; the npc id of 0 is refused.
    EXPECT_EQ(PacketServerChangeNpcId::read(packet(0x774, {4, 0, 0, 0})), invalid_packet);
    EXPECT_EQ(PacketServerUpdateSpeed::read(packet(0x7b8, {0, 0, 1, 0, 1, 0, 0})), invalid_packet);
    // No ability type has the code 0xFFFF, so the reader cannot build a record from it.
    EXPECT_EQ(PacketServerUpdateAbilityValue::read(packet(0x720, {0xFF, 0xFF, 1, 0, 0, 0})), invalid_packet);
    expect_other_command_refused(PacketServerUpdateAbilityValue{true, AbilityType::Strength, 3}, 0x722);
    expect_other_command_refused(levelled, 0x79f);
}

TEST(GameServerPacketsEntityStats, AbilityCommandSaysAddOrSet) {
    // The code comes from the same encoder the data library offers, so this test does not depend
    // on its number. The identical payload is then read under both commands: 0x720 gives true for
    // add, 0x721 gives false for set.
    const auto code = vosk_data_zarn::encode_ability_type(AbilityType::Strength).value();
    const Bytes bytes = {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8), 9, 0, 0, 0};
    EXPECT_EQ(PacketServerUpdateAbilityValue::read(packet(0x720, bytes)),
              (PacketServerUpdateAbilityValue{true, AbilityType::Strength, 9}));
    EXPECT_EQ(PacketServerUpdateAbilityValue::read(packet(0x721, bytes)),
              (PacketServerUpdateAbilityValue{false, AbilityType::Strength, 9}));
    EXPECT_EQ(packet_of(PacketServerUpdateAbilityValue{false, AbilityType::Strength, 9}).command, 0x721);
}

TEST(GameServerPacketsEntityStats, WritersRefuseNumbersWiderThanTheirFields) {
    // 65536 is one more than two bytes can hold; without the check it would go out as 0.
    EXPECT_EQ(write_error(PacketServerUpdateSpeed{ClientEntityId{1}, 65536, 0}),
              "value out of bounds for field PacketServerUpdateSpeed.run_speed");
    // Negative numbers are refused too, as they would otherwise turn into large unsigned ones.
    EXPECT_EQ(write_error(PacketServerUpdateSpeed{ClientEntityId{1}, 0, -1}),
              "value out of bounds for field PacketServerUpdateSpeed.passive_attack_speed");
    // Experience has four bytes, so 2 to the power of 32 is the first value refused.
    EXPECT_EQ(write_error(PacketServerUpdateLevel{ClientEntityId{1},
                                                  PacketServerUpdateLevel::Values{{1}, {1ull << 32}, {}, {}}}),
              "value out of bounds for field PacketServerUpdateLevel.experience_points");
    EXPECT_EQ(write_error(PacketServerUpdateXpStamina{1, 65536, std::nullopt}),
              "value out of bounds for field PacketServerUpdateXpStamina.stamina");
    EXPECT_EQ(write_error(PacketServerUpdateBasicStat{BasicStatType::Strength, -3}),
              "value out of bounds for field PacketServerUpdateBasicStat.value");
}

} // namespace
