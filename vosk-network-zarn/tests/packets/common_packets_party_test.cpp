/*
 * Checks how party members are written and read, both through the combined form and through the
 * separate online and offline forms. The two kinds share one layout and the entity id tells them
 * apart: nonzero means online, 0 means offline. The combined form picks the kind from that id,
 * while a separate form refuses bytes of the other kind.
 */
#include "vosk-network-zarn/src/packets/common_packets_party.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::StatusEffectId;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::ClientEntityId;
using vosk_game_common::PartyMemberInfo;
using vosk_game_common::PartyMemberInfoOffline;
using vosk_game_common::PartyMemberInfoOnline;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::read_by;
using vosk_network_zarn_test::written_by;

PartyMemberInfoOnline online_member() {
    PartyMemberInfoOnline info;
    info.character_id = 0x01020304;
    info.name = "Ånna";
    info.entity_id = ClientEntityId{77};
    info.health_points.hp = 400;
    // The effect sits at the index of its own type, and the round trip must put it back there.
    info.status_effects[static_cast<std::size_t>(StatusEffectType::Poisoned)] =
        ActiveStatusEffect{StatusEffectId(7), 0};
    info.max_health = 500;
    info.concentration = 30;
    info.health_recovery = 4;
    info.mana_recovery = 5;
    info.stamina.stamina = 5000;
    return info;
}

TEST(CommonPacketsParty, OnlineMemberRoundTrips) {
    const PartyMemberInfo info{online_member()};
    const Bytes bytes = written_by(info, wire::party_member_info);
    // The fixed fields take 20 bytes. The name adds 5 in UTF-8, as its first letter takes two
    // bytes, and the terminator 1, so 26 in all.
    EXPECT_EQ(bytes.size(), 4 + 2 + 2 + 2 + 4 + 2 + 1 + 1 + 2 + std::string("Ånna").size() + 1);
    EXPECT_EQ(written_by(online_member(), wire::party_member_info_online), bytes);
    EXPECT_EQ(read_by<PartyMemberInfo>(bytes, wire::party_member_info), info);
    EXPECT_EQ(read_by<PartyMemberInfoOnline>(bytes, wire::party_member_info_online), online_member());
    EXPECT_EQ(read_by<PartyMemberInfoOffline>(bytes, wire::party_member_info_offline),
              std::unexpected(PacketError::InvalidPacket));
}

TEST(CommonPacketsParty, OfflineMemberHasZeroMiddleFields) {
    const PartyMemberInfoOffline info{42, "Bo"};
    const Bytes bytes = written_by(PartyMemberInfo{info}, wire::party_member_info);
    Bytes expected{42, 0, 0, 0};
    // These 16 zeros stand where an online member has its entity id and status, completing the 20
    // fixed bytes.
    expected.insert(expected.end(), 16, 0);
    expected.insert(expected.end(), {'B', 'o', 0});
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written_by(info, wire::party_member_info_offline), expected);
    EXPECT_EQ(read_by<PartyMemberInfoOffline>(bytes, wire::party_member_info_offline), info);
    EXPECT_EQ(read_by<PartyMemberInfoOnline>(bytes, wire::party_member_info_online),
              std::unexpected(PacketError::InvalidPacket));
}

TEST(CommonPacketsParty, EntityIdZeroReadsAsOfflineWhateverTheOtherFields) {
    PartyMemberInfoOnline info = online_member();
    info.entity_id = ClientEntityId{0};
    // Written through the online form, so health and the other fields stay nonzero and only the id
    // is 0.
    const Bytes bytes = written_by(info, wire::party_member_info_online);
    EXPECT_EQ(read_by<PartyMemberInfo>(bytes, wire::party_member_info),
              (PartyMemberInfo{PartyMemberInfoOffline{info.character_id, info.name}}));
    // The last byte is the name's terminator; without it the name runs into the end of the data.
    const Bytes no_terminator(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(read_by<PartyMemberInfo>(no_terminator, wire::party_member_info),
              std::unexpected(PacketError::UnexpectedEof));
}

} // namespace
