/*
 * Checks the byte layout and refusal rules of the server packets that move entities, shift their
 * position, or make them attack and emote. Records are written to a packet and read back, and
 * hand-built little-endian payloads go straight to the readers, so a mistake made the same way in
 * writer and reader still shows. A reader gives either a record or a packet error, and a writer
 * that cannot fit a number gives an error naming the field. The one thing the tests share is a
 * constant record, which they copy before changing.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_move.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_game_common::Damage;
using vosk_game_common::MoveMode;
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

// Has a move mode, so its payload ends with the mode byte; the mode test relies on that when it
// drops or overwrites the last byte.
const PacketServerMoveEntity walking{ClientEntityId{3}, ClientEntityId{4}, 250, 10.5f, 20.5f, 300, MoveMode::Run};

// Several values sit at the edge of their field: 65535 is the largest unsigned height, -32768 the
// lowest signed one, and 2047 the largest amount the damage word can hold.
TEST(GameServerPacketsEntityMove, EveryRecordReadsBackAsWritten) {
    expect_round_trip(walking);
    expect_round_trip(PacketServerMoveEntity{ClientEntityId{3}, std::nullopt, 0, 1.0f, 2.0f, 65535, std::nullopt});
    expect_round_trip(PacketServerStopMoveEntity{ClientEntityId{3}, 1.0f, 2.0f, 65535});
    expect_round_trip(PacketServerAdjustPosition{ClientEntityId{3}, {1.0f, 2.0f, -32768.0f}});
    expect_round_trip(PacketServerTeleport{ClientEntityId{3}, vosk_data::ZoneId(22), 5.0f, 6.0f, 1, 2});
    expect_round_trip(PacketServerAttackEntity{ClientEntityId{3}, ClientEntityId{9}, 120, 5.0f, 6.0f, 7});
    expect_round_trip(
        PacketServerDamageEntity{ClientEntityId{3}, ClientEntityId{9}, Damage{2047, true, true}, true, true});
    expect_round_trip(
        PacketServerDamageEntity{ClientEntityId{3}, ClientEntityId{9}, Damage{12, false, true}, false, false});
    for (const auto kind : {PacketServerMoveToggleType::Walk, PacketServerMoveToggleType::Run,
                            PacketServerMoveToggleType::Drive, PacketServerMoveToggleType::Sit}) {
        // Each kind goes through with and without a speed, because only the payload length tells
        // the two apart.
        expect_round_trip(PacketServerMoveToggle{ClientEntityId{3}, kind, std::nullopt});
        expect_round_trip(PacketServerMoveToggle{ClientEntityId{3}, kind, 650});
    }
    expect_round_trip(PacketServerUseEmote{ClientEntityId{3}, vosk_data::MotionId(40), true});
}

// A move toggle cannot be listed here: cut inside its trailing speed, it still reads as a toggle
// without one.
TEST(GameServerPacketsEntityMove, EveryCutIsRefused) {
    expect_every_cut_fails(walking);
    expect_every_cut_fails(PacketServerTeleport{ClientEntityId{3}, vosk_data::ZoneId(22), 5.0f, 6.0f, 1, 2});
    expect_every_cut_fails(PacketServerAttackEntity{ClientEntityId{3}, ClientEntityId{9}, 120, 5.0f, 6.0f, 7});
    expect_every_cut_fails(
        PacketServerDamageEntity{ClientEntityId{3}, ClientEntityId{9}, Damage{1, false, false}, false, false});
    expect_every_cut_fails(PacketServerUseEmote{ClientEntityId{3}, vosk_data::MotionId(40), true});
}

// The command tells the reader whether a mode follows: 0x797 carries one and 0x79a does not.
TEST(GameServerPacketsEntityMove, MoveModeBelongsToTheCommandThatCarriesIt) {
    const auto bytes = payload(packet_of(walking));
    EXPECT_EQ(packet_of(walking).command, 0x797);
    auto without = walking;
    without.move_mode = std::nullopt;
    EXPECT_EQ(packet_of(without).command, 0x79a);
    // These bytes still end with the mode, yet 0x79a yields a record without it: the spare byte is
    // ignored, not refused.
    EXPECT_EQ(PacketServerMoveEntity::read(packet(0x79a, bytes)), without);
    // Under 0x797 the mode is required, so a missing last byte is a short read and not a record
    // without a mode.
    EXPECT_EQ(PacketServerMoveEntity::read(packet(0x797, Bytes(bytes.begin(), bytes.end() - 1))), unexpected_eof);
    auto bad_mode = bytes;
    bad_mode.back() = 3;
    EXPECT_EQ(PacketServerMoveEntity::read(packet(0x797, bad_mode)), invalid_packet);
    expect_other_command_refused(walking, 0x796);
}

TEST(GameServerPacketsEntityMove, HeightsKeepTheirWireSignedness) {
    // Entity 3, x 1.0, y 2.0, then FF FF as height. Adjust position reads that pair as signed,
    // giving -1, while stop and attack read it as 65535.
    const Bytes wire = {3, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0xFF, 0xFF};
    EXPECT_EQ(PacketServerAdjustPosition::read(packet(0x770, wire))->position.z, -1.0f);
    EXPECT_EQ(PacketServerStopMoveEntity::read(packet(0x796, wire))->z, 65535);
    const Bytes attack = {3, 0, 9, 0, 1, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0xFF, 0xFF};
    EXPECT_EQ(PacketServerAttackEntity::read(packet(0x798, attack))->z, 65535);

    struct Case {
        float z;
        std::int16_t wire;
    };
    // Heights too large for the field saturate, fractions are cut toward zero (-1.5 gives -1, not
    // -2), and NaN becomes 0.
    for (const auto c : {Case{40000.0f, 32767}, Case{-1.5f, -1}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        const auto bytes = payload(packet_of(PacketServerAdjustPosition{ClientEntityId{1}, {0.0f, 0.0f, c.z}}));
        // The height follows a 2-byte id and two 4-byte floats, hence offsets 10 and 11. The cast
        // restores the sign: 0xFFFF becomes -1 instead of 65535.
        EXPECT_EQ(static_cast<std::int16_t>(bytes[10] | bytes[11] << 8), c.wire) << c.z;
    }
}

TEST(GameServerPacketsEntityMove, DamageWordCarriesAmountAndFourFlags) {
    struct Case {
        std::uint16_t word;
        PacketServerDamageEntity record;
    };
    const ClientEntityId a{1};
    const ClientEntityId d{2};
    // Bits 0 to 10 hold the amount and bits 12 to 15 one flag each. Bit 11 belongs to neither, so
    // 0x0800 reads as amount 0 with no flags. In 0x2005 the low bits give 5 and bit 13 sets the
    // last member of Damage.
    const Case cases[] = {
        {0xFFFF, {a, d, Damage{2047, true, true}, true, true}}, {0x0800, {a, d, Damage{0, false, false}, false, false}},
        {0x1005, {a, d, Damage{5, false, false}, false, true}}, {0x2005, {a, d, Damage{5, false, true}, false, false}},
        {0x4005, {a, d, Damage{5, true, false}, false, false}}, {0x8005, {a, d, Damage{5, false, false}, true, false}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = {1, 0, 2, 0, static_cast<std::uint8_t>(c.word), static_cast<std::uint8_t>(c.word >> 8)};
        EXPECT_EQ(PacketServerDamageEntity::read(packet(0x799, bytes)), c.record) << std::hex << c.word;
    }
    // An amount wider than 11 bits is clamped, not refused: 3000 becomes 2047, or 0x07FF, and so
    // cannot spill into the flag bits.
    const auto clamped = payload(packet_of(PacketServerDamageEntity{a, d, Damage{3000, false, false}, false, false}));
    EXPECT_EQ(clamped, (Bytes{1, 0, 2, 0, 0xFF, 0x07}));
    EXPECT_EQ(PacketServerDamageEntity::read(packet(0x799, {0, 0, 2, 0, 5, 0})), invalid_packet);
}

TEST(GameServerPacketsEntityMove, ToggleCodesAndOptionalRunSpeed) {
    struct Case {
        Bytes bytes;
        vosk_network_common::PacketResult<PacketServerMoveToggle> result;
    };
    const ClientEntityId e{7};
    // A speed is taken only when two bytes follow the kind: 8A 02 is 0x028A, or 650, while a lone
    // 8A is ignored. Two zero bytes mean a speed of 0, which is not the same as no speed.
    const Case cases[] = {
        {{7, 0, 1}, PacketServerMoveToggle{e, PacketServerMoveToggleType::Sit, std::nullopt}},
        {{7, 0, 2, 0x8A}, PacketServerMoveToggle{e, PacketServerMoveToggleType::Walk, std::nullopt}},
        {{7, 0, 3, 0x8A, 0x02}, PacketServerMoveToggle{e, PacketServerMoveToggleType::Run, 650}},
        {{7, 0, 4, 0, 0}, PacketServerMoveToggle{e, PacketServerMoveToggleType::Drive, 0}},
        {{7, 0, 0}, invalid_packet},
        {{7, 0, 5}, invalid_packet},
        {{7, 0}, unexpected_eof},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PacketServerMoveToggle::read(packet(0x782, c.bytes)), c.result);
    }
    EXPECT_EQ(payload(packet_of(PacketServerMoveToggle{e, PacketServerMoveToggleType::Sit, std::nullopt})),
              (Bytes{7, 0, 1}));
    EXPECT_EQ(write_error(PacketServerMoveToggle{e, PacketServerMoveToggleType::Run, 70000}),
              "value out of bounds for field PacketServerMoveToggle.run_speed");
}

TEST(GameServerPacketsEntityMove, EmoteStopIsBitFifteenAndTheEntityComesLast) {
    // The flag word is 0x7FFF here and 0x8000 in the next case, which proves that bit 15 alone
    // decides and the lower bits are ignored.
    EXPECT_EQ(PacketServerUseEmote::read(packet(0x781, {40, 0, 0xFF, 0x7F, 3, 0})),
              (PacketServerUseEmote{ClientEntityId{3}, vosk_data::MotionId(40), false}));
    EXPECT_EQ(PacketServerUseEmote::read(packet(0x781, {40, 0, 0x00, 0x80, 3, 0})),
              (PacketServerUseEmote{ClientEntityId{3}, vosk_data::MotionId(40), true}));
    EXPECT_EQ(PacketServerUseEmote::read(packet(0x781, {40, 0, 0x00, 0x80, 0, 0})), invalid_packet);
    // Entity 3 is valid; the zone id of 0 in the next two bytes is what gets the teleport refused.
    EXPECT_EQ(PacketServerTeleport::read(packet(0x7a8, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2})), invalid_packet);
}

} // namespace
