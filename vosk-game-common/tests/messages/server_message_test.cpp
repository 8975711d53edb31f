#include "vosk-game-common/src/messages/server_message.hpp"

#include <chrono>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(ServerMessage, debug_text_never_shows_a_login_token_or_codec_seed) {
    const ServerMessage messages[] = {
        ServerMessage{server_message::JoinServerSuccess{
            .login_token = 987654321, .packet_codec_seed = 123454321, .ip = "10.0.0.1", .port = 29100}},
        ServerMessage{server_message::SelectCharacterSuccess{
            .login_token = 987654321, .packet_codec_seed = 123454321, .ip = "10.0.0.1", .port = 29200}},
    };
    for (const auto& message : messages) {
        const std::string text = fmt::format("{}", message);
        EXPECT_EQ(text.find("987654321"), std::string::npos) << text;
        EXPECT_EQ(text.find("123454321"), std::string::npos) << text;
    }
    EXPECT_EQ(fmt::format("{}", messages[0]),
              R"(JoinServerSuccess { login_token: <redacted>, packet_codec_seed: <redacted>, ip: "10.0.0.1", )"
              "port: 29100 }");
}

TEST(ServerMessage, debug_text_of_errors_shows_variant_names) {
    const std::pair<ServerMessage, std::string> cases[] = {
        {ServerMessage{server_message::LoginError{LoginError::Failed}}, "LoginError { error: Failed }"},
        {ServerMessage{server_message::ConnectionRequestError{ConnectionRequestError::InvalidPassword}},
         "ConnectionRequestError { error: InvalidPassword }"},
        {ServerMessage{server_message::ChannelListError{ChannelListError{{7}}}},
         "ChannelListError { error: InvalidServerId { server_id: 7 } }"},
        {ServerMessage{server_message::JoinServerError{JoinServerError::InvalidChannelId}},
         "JoinServerError { error: InvalidChannelId }"},
        {ServerMessage{server_message::CreateCharacterError{CreateCharacterError::AlreadyExists}},
         "CreateCharacterError { error: AlreadyExists }"},
        {ServerMessage{server_message::PickupDropError{.drop_entity_id = ClientEntityId{3},
                                                       .error = PickupItemDropError::InventoryFull}},
         "PickupDropError { drop_entity_id: ClientEntityId(3), error: InventoryFull }"},
        {ServerMessage{server_message::SelectCharacterError{}}, "SelectCharacterError"},
    };
    for (const auto& [message, expected] : cases) {
        EXPECT_EQ(fmt::format("{}", message), expected);
    }
}

TEST(ServerMessage, debug_text_reaches_into_nested_values) {
    const ServerMessage remaining{server_message::LogoutFailed{.wait_duration = std::chrono::seconds(5)}};
    EXPECT_EQ(fmt::format("{}", remaining), "LogoutFailed { wait_duration: 5000000000ns }");

    const ServerMessage damage{server_message::DamageEntity{.attacker_entity_id = ClientEntityId{1},
                                                            .defender_entity_id = ClientEntityId{2},
                                                            .damage = Damage{.amount = 30, .is_critical = true},
                                                            .is_killed = true,
                                                            .is_immediate = false,
                                                            .from_skill = std::pair{vosk_data::SkillId(7), 4}}};
    EXPECT_EQ(fmt::format("{}", damage),
              "DamageEntity { attacker_entity_id: ClientEntityId(1), defender_entity_id: ClientEntityId(2), damage: "
              "Damage { amount: 30, is_critical: true, apply_hit_stun: false }, is_killed: true, is_immediate: false, "
              "from_skill: Some((7, 4)) }");

    const ServerMessage members{server_message::PartyMemberList{
        .item_sharing = PartyItemSharing::AcquisitionOrder,
        .xp_sharing = PartyXpSharing::EqualShare,
        .owner_character_id = 9,
        .members = {PartyMemberInfo{PartyMemberInfoOffline{.character_id = 9, .name = "bob"}}}}};
    EXPECT_EQ(fmt::format("{}", members),
              "PartyMemberList { item_sharing: AcquisitionOrder, xp_sharing: EqualShare, owner_character_id: 9, "
              R"(members: [Offline(PartyMemberInfoOffline { character_id: 9, name: "bob" })] })");

    // The large payloads print whole through their box.
    CharacterData data;
    data.character_info.name = "carol";
    const std::string text = fmt::format("{}", ServerMessage{server_message::CharacterData{data}});
    EXPECT_TRUE(
        text.starts_with(R"(CharacterData { data: CharacterData { character_info: CharacterInfo { name: "carol")"))
        << text;
}

TEST(ServerMessage, boxed_payloads_copy_and_compare_by_value) {
    server_message::CharacterDataQuest original;
    original.quest_state->episode_variables[0] = 5;
    server_message::CharacterDataQuest copy = original;
    EXPECT_EQ(copy, original);
    copy.quest_state->episode_variables[0] = 6;
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.quest_state->episode_variables[0], 5);
}

TEST(ServerMessage, holds_one_hundred_fourteen_kinds_in_declaration_order) {
    EXPECT_EQ(std::variant_size_v<decltype(ServerMessage::value)>, 114u);
    EXPECT_EQ(ServerMessage{server_message::ConnectionRequestSuccess{}}.value.index(), 0u);
    EXPECT_EQ(ServerMessage{server_message::CharacterData{}}.value.index(), 17u);
    EXPECT_EQ(ServerMessage{server_message::UpdateAbilityValueAdd{}}.value.index(), 38u);
    EXPECT_EQ(ServerMessage{server_message::OpenPersonalStore{}}.value.index(), 64u);
    EXPECT_EQ(ServerMessage{server_message::PartyCreate{}}.value.index(), 82u);
    EXPECT_EQ(ServerMessage{server_message::ChangeNpcId{}}.value.index(), 96u);
    EXPECT_EQ(ServerMessage{server_message::ClanMemberList{}}.value.index(), 113u);
}

} // namespace
} // namespace vosk_game_common
