/*
 * Checks the session requests that a client sends to the game server, both as written and as read.
 * Records go through shared helpers: packet_of turns one into a packet, payload exposes its bytes,
 * and the static read parses a hand-built packet. Round trips alone would miss a mistake made
 * alike in writer and reader, so a table of literal bytes pins the layout too. The other tests
 * cover the fixed-width digest and the errors for unknown codes, short payloads and foreign
 * commands.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"

#include <string>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_network_common::PacketError;
using vosk_network_zarn::game_client_packets::PacketClientConnectRequest;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_fails;
using vosk_network_zarn_test::expect_other_command_refused;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;

// Exactly 32 characters, the width of the digest field, so it is written with neither padding nor
// truncation.
const std::string digest = "0123456789abcdef0123456789abcdef";

TEST(GameClientPacketsSession, EveryRecordReadsBackAsWritten) {
    expect_round_trip(PacketClientLogoutRequest{});
    expect_round_trip(PacketClientConnectRequest{0xDEADBEEF, digest});
    expect_round_trip(PacketClientReturnToCharacterSelect{});
    expect_round_trip(PacketClientQuestRequest{PacketClientQuestRequestType::DeleteQuest, 4, 1234});
    expect_round_trip(PacketClientQuestRequest{PacketClientQuestRequestType::DoTrigger, 0, 0xFEDCBA98});
    expect_round_trip(PacketClientJoinZone{});
    expect_round_trip(PacketClientReviveRequest{PacketClientReviveRequestType::SaveZone});
    expect_round_trip(PacketClientSetReviveZone{});
    expect_round_trip(PacketClientWarpGateRequest{vosk_data::WarpGateId(17)});
}

// Numbers go out low byte first: DoTrigger is code 3, then slot 0, then 0x01020304 as 4, 3, 2, 1.
TEST(GameClientPacketsSession, WritesTheWireLayout) {
    struct Case {
        vosk_network_common::Packet packet;
        std::uint16_t command;
        Bytes bytes;
    };
    const Case cases[] = {
        {packet_of(PacketClientLogoutRequest{}), 0x707, {}},
        {packet_of(PacketClientReturnToCharacterSelect{}), 0x71c, {}},
        {packet_of(PacketClientQuestRequest{PacketClientQuestRequestType::DoTrigger, 0, 0x01020304}),
         0x730,
         {3, 0, 4, 3, 2, 1}},
        {packet_of(PacketClientJoinZone{}), 0x753, {0, 0, 0}},
        {packet_of(PacketClientReviveRequest{PacketClientReviveRequestType::CurrentZone}), 0x755, {1}},
        {packet_of(PacketClientReviveRequest{PacketClientReviveRequestType::SaveZone}), 0x755, {2}},
        {packet_of(PacketClientSetReviveZone{}), 0x756, {}},
        {packet_of(PacketClientWarpGateRequest{vosk_data::WarpGateId(0x0102)}), 0x7a8, {2, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.packet.command, c.command);
        EXPECT_EQ(payload(c.packet), c.bytes) << std::hex << c.command;
    }
}

TEST(GameClientPacketsSession, PasswordDigestFillsExactlyThirtyTwoBytes) {
    // The number takes 4 bytes and the digest 32, so the payload is 36 bytes whatever the text
    // length; the extra "tail" is cut off without an error.
    const auto longer = payload(packet_of(PacketClientConnectRequest{1, digest + "tail"}));
    ASSERT_EQ(longer.size(), 36u);
    EXPECT_EQ(std::string(longer.begin() + 4, longer.end()), digest);

    const auto shorter = payload(packet_of(PacketClientConnectRequest{1, "abc"}));
    ASSERT_EQ(shorter.size(), 36u);
    EXPECT_EQ(Bytes(shorter.begin() + 4, shorter.begin() + 7), (Bytes{'a', 'b', 'c'}));
    // 32 - 3 = 29 zero bytes of padding. The reader drops them again, so the read below compares
    // equal to plain "abc".
    EXPECT_EQ(Bytes(shorter.begin() + 7, shorter.end()), Bytes(29, 0));
    EXPECT_EQ(PacketClientConnectRequest::read(packet(0x70b, shorter)), (PacketClientConnectRequest{1, "abc"}));
    expect_every_cut_fails(PacketClientConnectRequest{7, digest});
}

TEST(GameClientPacketsSession, ServerSideRefusesUnknownCodesAndOtherCommands) {
    // Six bytes are the full length of this request, so only the type code 1 can be at fault.
    EXPECT_EQ(PacketClientQuestRequest::read(packet(0x730, {1, 0, 0, 0, 0, 0})),
              std::unexpected(PacketError::InvalidPacket));
    EXPECT_EQ(PacketClientReviveRequest::read(packet(0x755, {3})), std::unexpected(PacketError::InvalidPacket));
    // A missing code is a short payload, not an invalid one, so the error differs from the line
    // above.
    EXPECT_EQ(PacketClientReviveRequest::read(packet(0x755, {})), std::unexpected(PacketError::UnexpectedEof));
    expect_other_command_refused(PacketClientLogoutRequest{}, 0x708);
    expect_other_command_refused(PacketClientWarpGateRequest{vosk_data::WarpGateId(1)}, 0x7a9);
}

} // namespace
