/*
 * Checks the chat, party and clan requests of a client by round trip, by literal bytes and by
 * refusal. Party messages have a fixed size of one code byte and four value bytes, while chat and
 * clan messages end in zero-terminated texts and so vary in length. That is why the writer needs
 * an upper limit, tested through write_error, and why the reader has to tell a missing terminator
 * from bad content. Reader errors come back as values of PacketError, and the tests compare the
 * whole result with them.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"

#include <string>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_game_common::ClanMark;
using vosk_network_common::PacketError;
using vosk_network_zarn::game_client_packets::PacketClientClanCommand;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_fails;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::write_error;

using Request = PacketClientPartyRequest;

// Covers the edge forms as well: an empty chat text, an empty clan description, and both kinds of
// clan mark.
TEST(GameClientPacketsSocial, EveryRecordReadsBackAsWritten) {
    expect_round_trip(PacketClientChat{"hello there"});
    expect_round_trip(PacketClientChat{""});
    expect_round_trip(Request{Request::Create{ClientEntityId{5}}});
    expect_round_trip(Request{Request::Invite{ClientEntityId{6}}});
    expect_round_trip(Request{Request::Leave{}});
    expect_round_trip(Request{Request::ChangeOwner{ClientEntityId{7}}});
    expect_round_trip(Request{Request::Kick{0xA1B2C3D4}});
    for (const auto reply : {PacketClientPartyReplyType::RejectBusy, PacketClientPartyReplyType::AcceptCreate,
                             PacketClientPartyReplyType::AcceptJoin, PacketClientPartyReplyType::Reject}) {
        expect_round_trip(PacketClientPartyReply{reply, ClientEntityId{99}});
    }
    expect_round_trip(PacketClientClanCommand{"Clan", "A description", ClanMark{ClanMark::Premade{3, 4}}});
    expect_round_trip(PacketClientClanCommand{"Custom", "", ClanMark{ClanMark::Custom{0xBEEF}}});
}

// Leave has no value but still writes four zero bytes, so a party request stays five bytes long.
// Kick uses code 0x81 and carries a plain 32-bit number where the other variants carry an entity
// id. In the clan row a custom mark is a zero 16-bit word followed by its own value, so 0x1234
// becomes 0, 0, 0x34, 0x12.
TEST(GameClientPacketsSocial, WritesTheWireLayout) {
    struct Case {
        vosk_network_common::Packet packet;
        std::uint16_t command;
        Bytes bytes;
    };
    const Case cases[] = {
        {packet_of(PacketClientChat{"hi"}), 0x783, {'h', 'i', 0}},
        {packet_of(Request{Request::Create{ClientEntityId{5}}}), 0x7d0, {0, 5, 0, 0, 0}},
        {packet_of(Request{Request::Invite{ClientEntityId{5}}}), 0x7d0, {1, 5, 0, 0, 0}},
        {packet_of(Request{Request::Leave{}}), 0x7d0, {2, 0, 0, 0, 0}},
        {packet_of(Request{Request::ChangeOwner{ClientEntityId{5}}}), 0x7d0, {3, 5, 0, 0, 0}},
        {packet_of(Request{Request::Kick{0x04030201}}), 0x7d0, {0x81, 1, 2, 3, 4}},
        {packet_of(PacketClientPartyReply{PacketClientPartyReplyType::RejectBusy, ClientEntityId{9}}),
         0x7d1,
         {1, 9, 0, 0, 0}},
        {packet_of(PacketClientPartyReply{PacketClientPartyReplyType::Reject, ClientEntityId{9}}),
         0x7d1,
         {4, 9, 0, 0, 0}},
        {packet_of(PacketClientClanCommand{"a", "b", ClanMark{ClanMark::Custom{0x1234}}}),
         0x7e0,
         {0, 0, 0, 0x34, 0x12, 'a', 0, 'b', 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.packet.command, c.command);
        EXPECT_EQ(payload(c.packet), c.bytes) << std::hex << c.command;
    }
}

TEST(GameClientPacketsSocial, TextsThatDoNotFitOneFrameAreRefused) {
    // A frame carries at most 2041 payload bytes: the text and its terminator.
    EXPECT_EQ(write_error(PacketClientChat{std::string(2040, 'x')}), "no error");
    EXPECT_EQ(write_error(PacketClientChat{std::string(2041, 'x')}),
              "value out of bounds for field PacketClientChat.text");
    EXPECT_EQ(write_error(PacketClientClanCommand{std::string(3000, 'n'), "", {}}),
              "value out of bounds for field PacketClientClanCommand.name");
    // One byte too many: 1 code byte + 4 mark bytes + 5 for "name" and its terminator + 2032 for
    // the description and its terminator = 2042.
    EXPECT_EQ(write_error(PacketClientClanCommand{"name", std::string(2031, 'd'), {}}),
              "value out of bounds for field PacketClientClanCommand.description");
}

TEST(GameClientPacketsSocial, ServerSideRefusesMalformedRequests) {
    const auto invalid = std::unexpected(PacketError::InvalidPacket);
    // Without a terminator the text runs off the end, which counts as a short payload. The next
    // case is terminated but 0xFF cannot occur in UTF-8, so there the content is invalid.
    EXPECT_EQ(PacketClientChat::read(packet(0x783, {'h', 'i'})), std::unexpected(PacketError::UnexpectedEof));
    EXPECT_EQ(PacketClientChat::read(packet(0x783, {0xFF, 0})), invalid);
    EXPECT_EQ(Request::read(packet(0x7d0, {4, 5, 0, 0, 0})), invalid);
    // Create is a valid code here; the refusal comes from entity id 0.
    EXPECT_EQ(Request::read(packet(0x7d0, {0, 0, 0, 0, 0})), invalid);
    // Codes 0 and 5 lie just outside the reply codes 1 to 4.
    EXPECT_EQ(PacketClientPartyReply::read(packet(0x7d1, {0, 9, 0, 0, 0})), invalid);
    EXPECT_EQ(PacketClientPartyReply::read(packet(0x7d1, {5, 9, 0, 0, 0})), invalid);
    EXPECT_EQ(PacketClientClanCommand::read(packet(0x7e0, {1, 0, 0, 0, 0, 'a', 0, 'b', 0})), invalid);
    // A mark whose first word is 1 and whose second word is 0 is neither custom nor a complete
    // premade one, so it is refused.
    EXPECT_EQ(PacketClientClanCommand::read(packet(0x7e0, {0, 1, 0, 0, 0, 'a', 0, 'b', 0})), invalid);
    expect_every_cut_fails(PacketClientClanCommand{"Clan", "Text", ClanMark{ClanMark::Premade{3, 4}}});
    expect_every_cut_fails(Request{Request::Kick{1}});
}

} // namespace
