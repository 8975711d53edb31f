/*
 * Checks the client packets for movement, combat, stats, skills and the hotbar. Records are first
 * written and read back, which proves that both directions agree but not that the layout is right,
 * so a second test compares command numbers and payload bytes with literals. The remaining tests
 * cover the limits: heights squeezed into 16 bits, slots that the writer refuses, and payloads
 * that the reader refuses.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_actions.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_game_common::BasicStatType;
using vosk_game_common::HotbarSlot;
using vosk_game_common::InventoryPageType;
using vosk_game_common::ItemSlot;
using vosk_game_common::SkillSlot;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::write_error;

TEST(GameClientPacketsActions, EveryRecordReadsBackAsWritten) {
    // The height is sent as a whole number, so -300 survives the trip, while a fraction would be
    // dropped and make the comparison fail.
    expect_round_trip(PacketClientMoveCollision{{1.5f, -2.25f, -300.0f}});
    expect_round_trip(PacketClientEmote{vosk_data::MotionId(12), true});
    expect_round_trip(PacketClientEmote{vosk_data::MotionId(12), false});
    expect_round_trip(PacketClientMoveToggle{PacketClientMoveToggleType::Drive});
    expect_round_trip(PacketClientAttack{ClientEntityId{0x1234}});
    expect_round_trip(PacketClientMove{ClientEntityId{9}, 5200.5f, 5100.25f, 300});
    expect_round_trip(PacketClientMove{std::nullopt, 1.0f, 2.0f, 3});
    expect_round_trip(PacketClientIncreaseBasicStat{BasicStatType::Sense});
    expect_round_trip(PacketClientSetHotbarSlot{7, HotbarSlot{HotbarSlot::Skill{SkillSlot{1, 5}}}});
    // The item slot is nested in the hotbar word as code 12 + 2 * 30 + 29 = 101.
    expect_round_trip(PacketClientSetHotbarSlot{
        31, HotbarSlot{HotbarSlot::Inventory{ItemSlot{ItemSlot::Inventory{InventoryPageType::Materials, 29}}}}});
    expect_round_trip(PacketClientSetHotbarSlot{0, std::nullopt});
    expect_round_trip(PacketClientLevelUpSkill{SkillSlot{2, 3}, 1});
    expect_round_trip(PacketClientCastSkillSelf{SkillSlot{0, 29}});
    // Page 8, index 15 is the highest skill slot that fits in one byte: 8 * 30 + 15 = 255.
    expect_round_trip(PacketClientCastSkillTargetEntity{ClientEntityId{77}, SkillSlot{8, 15}});
    expect_round_trip(PacketClientCastSkillTargetPosition{SkillSlot{1, 0}, {10.5f, -20.5f}});
}

TEST(GameClientPacketsActions, WritesTheWireLayout) {
    struct Case {
        // Holding the finished packet, not the record, lets rows of different record types share
        // one table.
        vosk_network_common::Packet packet;
        std::uint16_t command;
        Bytes bytes;
    };
    // Numbers go low byte first, so height 0x0102 ends the move payload as 2, 1. An emote's flag
    // is the top bit of the word after the motion id. The attack id 0x10203 is cut to 0x0203, and
    // skill slot page 1, index 5 becomes 35. An absent target or hotbar slot is sent as zero.
    const Case cases[] = {
        {packet_of(PacketClientMove{std::nullopt, 0.0f, 0.0f, 0x0102}), 0x79a, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1}},
        {packet_of(PacketClientEmote{vosk_data::MotionId(5), true}), 0x781, {5, 0, 0x00, 0x80}},
        {packet_of(PacketClientEmote{vosk_data::MotionId(5), false}), 0x781, {5, 0, 0, 0}},
        {packet_of(PacketClientMoveToggle{PacketClientMoveToggleType::Sit}), 0x782, {1}},
        {packet_of(PacketClientAttack{ClientEntityId{0x10203}}), 0x798, {0x03, 0x02}},
        {packet_of(PacketClientIncreaseBasicStat{BasicStatType::Intelligence}), 0x7a9, {2}},
        {packet_of(PacketClientLevelUpSkill{SkillSlot{1, 5}, 1}), 0x7b1, {35, 1, 0}},
        {packet_of(PacketClientCastSkillTargetEntity{ClientEntityId{2}, SkillSlot{0, 4}}), 0x7b3, {2, 0, 4}},
        {packet_of(PacketClientSetHotbarSlot{3, std::nullopt}), 0x7aa, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.packet.command, c.command);
        EXPECT_EQ(payload(c.packet), c.bytes) << std::hex << c.command;
    }
}

TEST(GameClientPacketsActions, CollisionHeightIsClampedAndTruncatedIntoSixteenBits) {
    struct Case {
        float z;
        std::int16_t wire;
    };
    // Clamping has to precede the conversion, because in C++ turning an out-of-range float into an
    // integer is undefined behaviour. Truncation goes toward zero, so -1.5 gives -1 and not -2.
    // NaN lies on neither side of a limit and has its own result, 0.
    const Case cases[] = {{40000.0f, 32767},
                          {-40000.0f, -32768},
                          {-1.5f, -1},
                          {1.9f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 32767}};
    for (const auto& c : cases) {
        const auto bytes = payload(packet_of(PacketClientMoveCollision{{0.0f, 0.0f, c.z}}));
        // The size is asserted first, since the next line indexes up to byte 9.
        ASSERT_EQ(bytes.size(), 10u);
        // The height follows two 4-byte floats. Joining the bytes gives a non-negative int, and
        // the cast restores the sign: FF FF is 65535, then -1.
        EXPECT_EQ(static_cast<std::int16_t>(bytes[8] | bytes[9] << 8), c.wire) << c.z;
    }
}

TEST(GameClientPacketsActions, SlotsTheWireCannotNameAreRefused) {
    // Index 30 on page 0 would produce code 30, the same as page 1, index 0, so the index is
    // checked as well as the final code.
    EXPECT_EQ(write_error(PacketClientCastSkillSelf{SkillSlot{0, 30}}),
              "value out of bounds for field PacketClientCastSkillSelf.skill_slot");
    // 9 * 30 = 270 does not fit in a byte; cut down, it would name slot 14.
    EXPECT_EQ(write_error(PacketClientCastSkillSelf{SkillSlot{9, 0}}),
              "value out of bounds for field PacketClientCastSkillSelf.skill_slot");
    EXPECT_EQ(write_error(PacketClientCastSkillSelf{SkillSlot{8, 15}}), "no error");
    EXPECT_EQ(write_error(PacketClientLevelUpSkill{SkillSlot{0, 40}, 1}),
              "value out of bounds for field PacketClientLevelUpSkill.skill_slot");
    // A failure in the hotbar word's own index names PacketHotbarSlot.index, while a bad skill or
    // item slot inside it names the outer packet's field.
    EXPECT_EQ(write_error(PacketClientSetHotbarSlot{0, HotbarSlot{HotbarSlot::Command{2048}}}),
              "value out of bounds for field PacketHotbarSlot.index");
    EXPECT_EQ(write_error(PacketClientSetHotbarSlot{0, HotbarSlot{HotbarSlot::Skill{SkillSlot{0, 30}}}}),
              "value out of bounds for field PacketClientSetHotbarSlot.slot");
    // Vehicles index 30 would give 12 + 3 * 30 + 30 = 132, which is the code of the Arrow ammo
    // slot.
    EXPECT_EQ(write_error(PacketClientSetHotbarSlot{0, HotbarSlot{HotbarSlot::Inventory{ItemSlot{
                                                           ItemSlot::Inventory{InventoryPageType::Vehicles, 30}}}}}),
              "value out of bounds for field PacketClientSetHotbarSlot.slot");
}

TEST(GameClientPacketsActions, ServerSideRefusesBadValues) {
    const auto invalid = std::unexpected(PacketError::InvalidPacket);
    // An attack must have a target, so id 0 is refused, although a move accepts it as no target.
    EXPECT_EQ(PacketClientAttack::read(packet(0x798, {0, 0})), invalid);
    EXPECT_EQ(PacketClientMoveToggle::read(packet(0x782, {3})), invalid);
    EXPECT_EQ(PacketClientIncreaseBasicStat::read(packet(0x7a9, {6})), invalid);
    // The word 0x0001 is an inventory entry with item slot code 0, which names no slot.
    EXPECT_EQ(PacketClientSetHotbarSlot::read(packet(0x7aa, {0, 0x01, 0x00})), invalid);
    // A move payload has 12 bytes; this one stops halfway through the height.
    EXPECT_EQ(PacketClientMove::read(packet(0x79a, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
              std::unexpected(PacketError::UnexpectedEof));
    // Twelve zero bytes are a complete move payload, so it is the command number of another packet
    // that gets this refused.
    EXPECT_EQ(PacketClientMove::read(packet(0x798, Bytes(12, 0))), invalid);
}

} // namespace
