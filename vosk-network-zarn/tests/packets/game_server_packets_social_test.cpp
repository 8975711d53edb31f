/*
 * Checks the chat and party records of the game server, first by round trips and then by
 * hand-written payloads for the forms that need care. A party member has an online and an offline
 * form, told apart by whether its entity id is zero, and several tests build on that. The member
 * list carries no owner field of its own: the reader takes the owner from the first member, so the
 * writer has to put the owner there. Some writers pad to a fixed length that their readers do not
 * ask for, which a round trip hides and the payload checks show.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::ItemType;
using vosk_game_common::Item;
using vosk_game_common::PartyItemSharing;
using vosk_game_common::PartyMemberInfo;
using vosk_game_common::PartyMemberInfoOffline;
using vosk_game_common::PartyMemberInfoOnline;
using vosk_game_common::PartyXpSharing;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;
using Members = PacketServerPartyMembers;
using PartyReply = PacketServerPartyReply;

// Builds an online member whose fields mostly hold different values, so that two fields swapped in
// one half of the record show up. The entity id must stay nonzero, since zero would make the
// written member read as offline.
PartyMemberInfoOnline online(std::uint32_t character_id, std::string name) {
    PartyMemberInfoOnline member;
    member.character_id = character_id;
    member.name = std::move(name);
    member.entity_id = {40};
    member.health_points = {500};
    member.max_health = 900;
    member.concentration = 30;
    member.health_recovery = 5;
    member.mana_recovery = 6;
    member.stamina = {7000};
    return member;
}

TEST(GameServerPacketsSocial, RecordsRoundTrip) {
    EXPECT_EQ(round_trip(PacketServerLocalChat{{12}, "hello"}), (PacketServerLocalChat{{12}, "hello"}));
    EXPECT_EQ(round_trip(PacketServerWhisper{"Mira", "psst"}), (PacketServerWhisper{"Mira", "psst"}));
    EXPECT_EQ(round_trip(PacketServerShoutChat{"Tor", "HEY"}), (PacketServerShoutChat{"Tor", "HEY"}));
    EXPECT_EQ(round_trip(PacketServerAnnounceChat{"GM", "server restart"}),
              (PacketServerAnnounceChat{"GM", "server restart"}));
    // Without a name the packet ends after the text, and the reader must turn that back into
    // nullopt.
    EXPECT_EQ(round_trip(PacketServerAnnounceChat{std::nullopt, "x"}), (PacketServerAnnounceChat{std::nullopt, "x"}));
    const PacketServerPartyRequest request{PartyRequestKind::Invite, {33}};
    EXPECT_EQ(round_trip(request), request);
    // Covers replies with no id, with an entity id and with a 32-bit character id. 0xFFFFFFFF
    // would be damaged if the character id were written in sixteen bits.
    for (const auto& reply :
         {PartyReply{PartyReply::AcceptCreate{{1}}}, PartyReply{PartyReply::AcceptInvite{{2}}},
          PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Busy, {3}}},
          PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Reject, {4}}}, PartyReply{PartyReply::Delete{}},
          PartyReply{PartyReply::ChangeOwner{{5}}}, PartyReply{PartyReply::MemberKicked{0xFFFFFFFF}},
          PartyReply{PartyReply::MemberDisconnect{6}}}) {
        EXPECT_EQ(round_trip(reply), reply);
    }
    // The owner, 100, already stands first, so the writer has nothing to reorder and the list can
    // be compared whole.
    const Members list{
        Members::List{PartyItemSharing::AcquisitionOrder,
                      PartyXpSharing::DistributedByLevel,
                      100,
                      {PartyMemberInfo{online(100, "Owner")}, PartyMemberInfo{PartyMemberInfoOffline{200, "Away"}}}}};
    EXPECT_EQ(round_trip(list), list);
    EXPECT_EQ(round_trip(Members{Members::Leave{7, 8}}), (Members{Members::Leave{7, 8}}));
    EXPECT_EQ(round_trip(PacketServerPartyMemberUpdateInfo{online(5, "Five")}),
              PacketServerPartyMemberUpdateInfo{online(5, "Five")});
    const PacketServerPartyMemberRewardItem reward{{9}, Item{StackableItem{{ItemType::Material, 3}, 4}}};
    EXPECT_EQ(round_trip(reward), reward);
    const PacketServerPartyUpdateRules rules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare};
    EXPECT_EQ(round_trip(rules), rules);
}

TEST(GameServerPacketsSocial, ReadersRefuseAnotherCommand) {
    // Long enough that a reader which skipped the command check would not simply run out of bytes.
    const auto other = packet(0x7ff, Bytes(32, 1));
    EXPECT_EQ(PacketServerLocalChat::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerWhisper::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerShoutChat::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerAnnounceChat::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPartyRequest::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PartyReply::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(Members::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPartyMemberUpdateInfo::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPartyMemberRewardItem::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerPartyUpdateRules::read(other).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocial, ChatStrings) {
    // On the wire the text comes before the name, the reverse of the field order in the record.
    EXPECT_EQ(read_bytes<PacketServerAnnounceChat>({'h', 'i', 0}), (PacketServerAnnounceChat{std::nullopt, "hi"}));
    EXPECT_EQ(read_bytes<PacketServerAnnounceChat>({'h', 'i', 0, 'G', 0}), (PacketServerAnnounceChat{"G", "hi"}));
    // A second string that cannot be read leaves the name empty.
    EXPECT_EQ(read_bytes<PacketServerAnnounceChat>({'h', 'i', 0, 'G'}), (PacketServerAnnounceChat{std::nullopt, "hi"}));
    // 0xFF cannot occur in UTF-8, so the name is dropped while the text is kept.
    EXPECT_EQ(read_bytes<PacketServerAnnounceChat>({'h', 'i', 0, 0xFF, 0}),
              (PacketServerAnnounceChat{std::nullopt, "hi"}));
    // Only the name is optional; the text must have its terminator.
    EXPECT_EQ(read_bytes<PacketServerAnnounceChat>({'h', 'i'}).error(), PacketError::UnexpectedEof);
    // A whisper needs both strings, so a bad second string fails the packet instead of leaving a
    // field empty.
    EXPECT_EQ(read_bytes<PacketServerWhisper>({'a', 0, 'b'}).error(), PacketError::UnexpectedEof);
    EXPECT_EQ(read_bytes<PacketServerWhisper>({'a', 0}).error(), PacketError::UnexpectedEof);
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. Here the broken text is an
    // error, not a missing value.
    EXPECT_EQ(read_bytes<PacketServerShoutChat>({'a', 0, 0xC3, 0x28, 0}).error(), PacketError::InvalidPacket);
    // An entity id of zero is refused even though the text after it is fine.
    EXPECT_EQ(read_bytes<PacketServerLocalChat>({0, 0, 'a', 0}).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocial, PartyRequestKinds) {
    // Kind 0 with a two-byte id is enough for the reader; the two further bytes that the writer
    // adds are not required.
    EXPECT_EQ(read_bytes<PacketServerPartyRequest>({0, 5, 0}),
              (PacketServerPartyRequest{PartyRequestKind::Create, {5}}));
    // Kind 2 is unknown, while in the next check the kind is valid and the zero id is at fault.
    EXPECT_EQ(read_bytes<PacketServerPartyRequest>({2, 5, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerPartyRequest>({1, 0, 0}).error(), PacketError::InvalidPacket);
    // The id 5 takes four bytes when written, its upper two being zero.
    EXPECT_EQ(payload(PacketServerPartyRequest{PartyRequestKind::Invite, {5}}.write()), (Bytes{1, 5, 0, 0, 0}));
}

TEST(GameServerPacketsSocial, PartyReplyCodes) {
    struct Case {
        Bytes bytes;
        std::optional<PartyReply> expected;
        // Used only when no reply is expected; cases that run out of bytes override it.
        PacketError error = PacketError::InvalidPacket;
    };
    // The first byte picks the reply and decides what follows: nothing for 5, a two-byte entity id
    // for 1, 4 and 8, and a four-byte character id for 0x81, where 1, 2, 3, 4 gives 0x04030201
    // with the low byte first. Codes 6 and 0 are unknown, {2, 0, 0} has a zero entity id, and the
    // last two cases stop inside their id.
    const Case cases[] = {
        {{5}, PartyReply{PartyReply::Delete{}}},
        {{1, 3, 0}, PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Busy, {3}}}},
        {{4, 3, 0}, PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Reject, {3}}}},
        {{8, 3, 0}, PartyReply{PartyReply::ChangeOwner{{3}}}},
        {{0x81, 1, 2, 3, 4}, PartyReply{PartyReply::MemberDisconnect{0x04030201}}},
        {{6}, std::nullopt},
        {{0}, std::nullopt},
        {{2, 0, 0}, std::nullopt},
        {{0x80, 1, 2, 3}, std::nullopt, PacketError::UnexpectedEof},
        {{3, 1}, std::nullopt, PacketError::UnexpectedEof},
    };
    for (const auto& [bytes, expected, error] : cases) {
        const auto read = read_bytes<PartyReply>(bytes);
        if (expected) {
            EXPECT_EQ(read, *expected);
        } else {
            EXPECT_EQ(read.error(), error);
        }
    }
    // Delete has no id, yet four zero bytes are written after its code, although the reader
    // accepts the code alone.
    EXPECT_EQ(payload(PartyReply{PartyReply::Delete{}}.write()), (Bytes{5, 0, 0, 0, 0}));
    EXPECT_EQ(payload(PartyReply{PartyReply::AcceptCreate{{3}}}.write()), (Bytes{2, 3, 0, 0, 0}));
}

TEST(GameServerPacketsSocial, PartyMembersForms) {
    // Count 255 is the leave form, whatever the rules byte holds.
    EXPECT_EQ(read_bytes<Members>({0x5A, 255, 1, 0, 0, 0, 2, 0, 0, 0}), (Members{Members::Leave{1, 2}}));
    // The leave form needs both 32-bit ids; here the second has three of its four bytes.
    EXPECT_EQ(read_bytes<Members>({0x5A, 255, 1, 0, 0, 0, 2, 0, 0}).error(), PacketError::UnexpectedEof);
    // No member to take the owner from.
    EXPECT_EQ(read_bytes<Members>({0x81, 0}).error(), PacketError::InvalidPacket);
    // The rules byte and a count of 2 are there, but no member follows.
    EXPECT_EQ(read_bytes<Members>({0x81, 2}).error(), PacketError::UnexpectedEof);

    // An offline first member gives the owner.
    Bytes offline_first = {0x81, 1, 9, 0, 0, 0};
    // Sixteen bytes lie between the character id and the name. The filler shows that the reader
    // ignores what an offline member holds there.
    offline_first.insert(offline_first.end(), 16, 0xAB); // only the entity id must be 0
    // Offset 6 is two header bytes plus the four-byte character id, which is where the entity id
    // starts.
    offline_first[6] = 0;
    offline_first[7] = 0;
    offline_first.insert(offline_first.end(), {'Z', 0});
    const auto read = read_bytes<Members>(offline_first);
    // Stops the test before read is dereferenced below.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, (std::variant<Members::List, Members::Leave>(
                               Members::List{PartyItemSharing::AcquisitionOrder,
                                             PartyXpSharing::DistributedByLevel,
                                             9,
                                             {PartyMemberInfo{PartyMemberInfoOffline{9, "Z"}}}})));
}

TEST(GameServerPacketsSocial, PartyMembersWriterPutsTheOwnerFirstAndRefusesBadCounts) {
    // The owner, 300, is deliberately second, so the writer must move it.
    const Members list{Members::List{PartyItemSharing::EqualLootDistribution,
                                     PartyXpSharing::EqualShare,
                                     300,
                                     {PartyMemberInfo{online(100, "A")}, PartyMemberInfo{online(300, "Owner")},
                                      PartyMemberInfo{PartyMemberInfoOffline{200, "B"}}}}};
    const auto read = round_trip(list);
    ASSERT_TRUE(read);
    const auto& members = std::get<Members::List>(read->value).members;
    ASSERT_EQ(members.size(), 3u);
    // The order 100, 300 becomes 300, 100. If the writer kept the given order, the reader would
    // name 100 as owner.
    EXPECT_EQ(members[0], PartyMemberInfo{online(300, "Owner")});
    EXPECT_EQ(members[1], PartyMemberInfo{online(100, "A")});
    EXPECT_EQ(std::get<Members::List>(read->value).owner_character_id, 300u);

    // An empty list would leave the reader without an owner, so it is refused when written as well
    // as when read.
    EXPECT_EQ(write_error(Members{Members::List{}}), "value out of bounds for field PacketServerPartyMembers.members");
    Members::List too_many;
    // 255 members would write the same count byte as the leave form and be read as a departure.
    too_many.members.assign(255, PartyMemberInfo{PartyMemberInfoOffline{1, ""}});
    EXPECT_EQ(write_error(Members{too_many}), "value out of bounds for field PacketServerPartyMembers.members");
}

TEST(GameServerPacketsSocial, PartyMemberUpdateNeedsTheOnlineForm) {
    Bytes offline = payload(PacketServerPartyMemberUpdateInfo{online(5, "x")}.write());
    // Bytes 4 and 5 are the entity id after the four-byte character id. Zeroing them turns the
    // member into the offline form, which this record does not accept.
    offline[4] = 0;
    offline[5] = 0;
    EXPECT_EQ(read_bytes<PacketServerPartyMemberUpdateInfo>(offline).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocial, RewardItemMustNotBeEmpty) {
    // Six zero item bytes mean no item. Other records keep that as an empty slot, but a reward
    // without an item has no meaning here.
    EXPECT_EQ(read_bytes<PacketServerPartyMemberRewardItem>({1, 0, 0, 0, 0, 0, 0, 0}).error(),
              PacketError::InvalidPacket);
    // The item starts validly but has five of its six bytes.
    EXPECT_EQ(read_bytes<PacketServerPartyMemberRewardItem>({1, 0, 10 | 1 << 5, 0, 1, 0, 0}).error(),
              PacketError::UnexpectedEof);
}

TEST(GameServerPacketsSocial, PartyRulesByteUsesBitsSevenAndZero) {
    EXPECT_EQ(read_bytes<PacketServerPartyUpdateRules>({0x81}),
              (PacketServerPartyUpdateRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel}));
    // 0x7E sets the six middle bits and clears bits 7 and 0, which shows that the middle bits have
    // no effect on the rules.
    EXPECT_EQ(read_bytes<PacketServerPartyUpdateRules>({0x7E}),
              (PacketServerPartyUpdateRules{PartyItemSharing::EqualLootDistribution, PartyXpSharing::EqualShare}));
    EXPECT_EQ(read_bytes<PacketServerPartyUpdateRules>({}).error(), PacketError::UnexpectedEof);
    const auto request =
        PacketServerPartyUpdateRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel}.write();
    EXPECT_EQ(request.command, 0x7d7);
    EXPECT_EQ(payload(request), (Bytes{0x81}));
}

} // namespace
