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
using vosk_network_zarn_test::written;

PartyMemberInfoOnline online_member() {
    PartyMemberInfoOnline info;
    info.character_id = 0x01020304;
    info.name = "Ånna";
    info.entity_id = ClientEntityId{77};
    info.health_points.hp = 400;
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
    const Bytes bytes = written([&](auto& w) { write_party_member_info(w, info); });
    EXPECT_EQ(bytes.size(), 4 + 2 + 2 + 2 + 4 + 2 + 1 + 1 + 2 + std::string("Ånna").size() + 1);
    PacketReader reader(bytes);
    EXPECT_EQ(read_party_member_info(reader), info);
    PacketReader online(bytes);
    EXPECT_EQ(read_party_member_info_online(online), online_member());
    PacketReader offline(bytes);
    EXPECT_EQ(read_party_member_info_offline(offline), std::unexpected(PacketError::InvalidPacket));
}

TEST(CommonPacketsParty, OfflineMemberHasZeroMiddleFields) {
    const PartyMemberInfoOffline info{42, "Bo"};
    const Bytes bytes = written([&](auto& w) { write_party_member_info(w, PartyMemberInfo{info}); });
    Bytes expected{42, 0, 0, 0};
    expected.insert(expected.end(), 16, 0);
    expected.insert(expected.end(), {'B', 'o', 0});
    EXPECT_EQ(bytes, expected);
    PacketReader reader(bytes);
    EXPECT_EQ(read_party_member_info_offline(reader), info);
    PacketReader online(bytes);
    EXPECT_EQ(read_party_member_info_online(online), std::unexpected(PacketError::InvalidPacket));
}

TEST(CommonPacketsParty, EntityIdZeroReadsAsOfflineWhateverTheOtherFields) {
    PartyMemberInfoOnline info = online_member();
    info.entity_id = ClientEntityId{0};
    const Bytes bytes = written([&](auto& w) { write_party_member_info_online(w, info); });
    PacketReader reader(bytes);
    EXPECT_EQ(read_party_member_info(reader), (PartyMemberInfo{PartyMemberInfoOffline{info.character_id, info.name}}));
    const Bytes no_terminator(bytes.begin(), bytes.end() - 1);
    PacketReader cut(no_terminator);
    EXPECT_EQ(read_party_member_info(cut), std::unexpected(PacketError::UnexpectedEof));
}

} // namespace
