/*
 * Checks how a ServerMessage prints, copies, compares and numbers its kinds. Formatting is tested
 * from flat messages down to nested optionals, lists and boxed payloads, with login tokens and
 * codec seeds kept out of the text. The final test builds one message of each kind and runs it
 * through copy, move and assignment, using the printed text and operator== to tell whether kind
 * and value survived.
 */
#include "vosk-game-common/src/messages/server_message.hpp"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(ServerMessage, debug_text_never_shows_a_login_token_or_codec_seed) {
    // Both kinds that hand over a token and a seed are covered. The two numbers differ, so a
    // failed search tells which of the fields leaked.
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
    // The address and port remain visible; the redaction applies to the token and the seed. The
    // two adjacent literals join into one expected string.
    EXPECT_EQ(fmt::format("{}", messages[0]),
              R"(JoinServerSuccess { login_token: <redacted>, packet_codec_seed: <redacted>, ip: "10.0.0.1", )"
              "port: 29100 }");
}

TEST(ServerMessage, debug_text_of_errors_shows_variant_names) {
    // The message and the error inside it often share a name: server_message::LoginError is the
    // message kind, and the unqualified LoginError is the error it holds. The outer name and
    // braces come from the message, the value after "error:" from the error's debug text.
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
    // Durations print in nanoseconds whatever unit they were given in: 5 seconds become
    // 5000000000ns.
    const ServerMessage remaining{server_message::LogoutFailed{.wait_duration = std::chrono::seconds(5)}};
    EXPECT_EQ(fmt::format("{}", remaining), "LogoutFailed { wait_duration: 5000000000ns }");

    // apply_hit_stun is not set here, so the false in the expected text is its default. The
    // optional pair prints as Some around a tuple, with the skill id shown as the bare number 7,
    // unlike the entity ids, which keep their type name.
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

    // A member is a choice between forms, so it prints as the form's name, Offline, wrapped around
    // the struct's own text. The list adds square brackets.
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
    // Setting a name gives the text something to recognise beyond default values.
    data.character_info.name = "carol";
    const std::string text = fmt::format("{}", ServerMessage{server_message::CharacterData{data}});
    // Only the beginning is compared, as the rest of the character data is long. Reaching "carol"
    // shows that the box prints its content and not a pointer.
    EXPECT_TRUE(
        text.starts_with(R"(CharacterData { data: CharacterData { character_info: CharacterInfo { name: "carol")"))
        << text;
}

TEST(ServerMessage, boxed_payloads_copy_and_compare_by_value) {
    server_message::CharacterDataQuest original;
    // quest_state is reached through a box, so copying the message must copy what the box holds.
    // If both messages shared one payload, writing 6 through the copy would also change the
    // original, and the last check would read 6 and not 5.
    original.quest_state->episode_variables[0] = 5;
    server_message::CharacterDataQuest copy = original;
    EXPECT_EQ(copy, original);
    copy.quest_state->episode_variables[0] = 6;
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.quest_state->episode_variables[0], 5);
}

TEST(ServerMessage, holds_one_hundred_fourteen_kinds_in_declaration_order) {
    // The samples include the first and the last index, 0 and 113. An insertion in the middle
    // moves the later samples but leaves the earlier ones alone, which helps to find where the
    // order changed.
    EXPECT_EQ(std::variant_size_v<decltype(ServerMessage::value)>, 114u);
    EXPECT_EQ(ServerMessage{server_message::ConnectionRequestSuccess{}}.value.index(), 0u);
    EXPECT_EQ(ServerMessage{server_message::CharacterData{}}.value.index(), 17u);
    EXPECT_EQ(ServerMessage{server_message::UpdateAbilityValueAdd{}}.value.index(), 38u);
    EXPECT_EQ(ServerMessage{server_message::OpenPersonalStore{}}.value.index(), 64u);
    EXPECT_EQ(ServerMessage{server_message::PartyCreate{}}.value.index(), 82u);
    EXPECT_EQ(ServerMessage{server_message::ChangeNpcId{}}.value.index(), 96u);
    EXPECT_EQ(ServerMessage{server_message::ClanMemberList{}}.value.index(), 113u);
}

// One default-valued message of each kind, emplaced: building one from a whole variant would
// compile the variant's move here.
template <std::size_t... I>
std::vector<ServerMessage> one_of_each_kind(std::index_sequence<I...>) {
    std::vector<ServerMessage> messages(sizeof...(I));
    (messages[I].value.template emplace<I>(), ...);
    // The position in the vector now equals the variant index, which the test below relies on when
    // it compares index() with i.
    return messages;
}

TEST(ServerMessage, every_kind_keeps_its_kind_and_value_through_copies_moves_and_assignments) {
    const auto messages = one_of_each_kind(std::make_index_sequence<server_message_kind_count>());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const ServerMessage& original = messages[i];
        // The neighbour is a message of another kind; the modulo pairs the last message with
        // message 0. It serves as the unequal value and as the old content of assignment targets.
        const ServerMessage& other = messages[(i + 1) % messages.size()];
        const std::string text = fmt::format("{}", original);
        // Adds the message text to failures in this round, since the loop index alone does not say
        // which kind broke.
        SCOPED_TRACE(text);
        // Two kinds with the same printed text would make the text check at the end of the loop
        // meaningless.
        EXPECT_NE(text, fmt::format("{}", other));

        ServerMessage copy(original);
        // The index is checked apart from equality, so a copy that lands in the wrong kind is
        // reported as such.
        EXPECT_EQ(copy.value.index(), i);
        EXPECT_EQ(copy, original);
        EXPECT_NE(copy, other);
        // copy is used up here and not read again; the result is compared with original, which was
        // not touched.
        ServerMessage moved(std::move(copy));
        EXPECT_EQ(moved, original);

        // Starting from a different kind makes the assignment destroy one alternative and build
        // another, a separate path from assigning within the same kind.
        ServerMessage assigned(other);
        assigned = original;
        EXPECT_EQ(assigned, original);
        // Assigning through a reference to the same object is a self-assignment. It must leave the
        // value intact, which fails if the old content is destroyed before it is read.
        const ServerMessage& same = assigned;
        assigned = same;
        EXPECT_EQ(assigned, original);
        // This too starts from another kind, so the move has to switch alternatives. moved is used
        // up by it.
        ServerMessage move_assigned(other);
        move_assigned = std::move(moved);
        EXPECT_EQ(move_assigned, original);
        // Compares the text once more after the whole chain of copy, move and move assignment.
        EXPECT_EQ(fmt::format("{}", move_assigned), text);
    }
}

} // namespace
} // namespace vosk_game_common
