/*
 * Pins the text fmt produces for a ClientMessage and the numbering of its kinds. Most expected
 * strings are compared whole, so spacing, field order and quoting all count. A separate loop
 * formats messages that carry passwords and login tokens and searches the output for the raw
 * values. The last test ties chosen kinds to their index in the variant.
 */
#include "vosk-game-common/src/messages/client_message.hpp"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(ClientMessage, debug_text_names_the_variant_and_its_fields_in_order) {
    const ClientMessage join{client_message::JoinServer{.server_id = 1, .channel_id = 0}};
    EXPECT_EQ(fmt::format("{}", join), "JoinServer { server_id: 1, channel_id: 0 }");

    // Quotes inside a string field come out escaped with a backslash. The expected value is a raw
    // literal, so it reads exactly as printed.
    const ClientMessage chat{client_message::Chat{.text = "hi \"you\""}};
    EXPECT_EQ(fmt::format("{}", chat), R"(Chat { text: "hi \"you\"" })");

    EXPECT_EQ(fmt::format("{}", ClientMessage{client_message::GetCharacterList{}}), "GetCharacterList");

    const ClientMessage attack{client_message::Attack{.target_entity_id = ClientEntityId{12}}};
    EXPECT_EQ(fmt::format("{}", attack), "Attack { target_entity_id: ClientEntityId(12) }");

    // An unset optional prints as None. The float 2.0f prints as 2 with no decimal part, while
    // 1.5f keeps its fraction.
    const ClientMessage move{client_message::Move{.target_entity_id = std::nullopt, .x = 1.5f, .y = 2.0f, .z = 3}};
    EXPECT_EQ(fmt::format("{}", move), "Move { target_entity_id: None, x: 1.5, y: 2, z: 3 }");
}

TEST(ClientMessage, debug_text_never_shows_a_password_or_login_token) {
    const Password plain{Password::Plaintext{"hunter2-secret"}};
    const Password md5{Password::Md5{"0123456789abcdef0123456789abcdef"}};
    // ConnectionRequest and LoginRequest appear with both password forms, since plaintext and MD5
    // print through different names and either could leak.
    const ClientMessage messages[] = {
        ClientMessage{client_message::ConnectionRequest{.login_token = 987654321, .password = plain}},
        ClientMessage{client_message::ConnectionRequest{.login_token = 987654321, .password = md5}},
        ClientMessage{client_message::GameConnectionRequest{.login_token = 987654321, .password = plain}},
        ClientMessage{client_message::LoginRequest{.username = "alice", .password = plain}},
        ClientMessage{client_message::LoginRequest{.username = "alice", .password = md5}},
    };
    for (const auto& message : messages) {
        const std::string text = fmt::format("{}", message);
        // Searching for the start of each secret also catches shortened output: "hunter2" is the
        // front of the plaintext, and the 16 digits below are half of the MD5 text.
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos) << text;
        EXPECT_EQ(text.find("987654321"), std::string::npos) << text;
        // Without this check a message that dropped the secret field altogether would pass the
        // three searches above.
        EXPECT_NE(text.find("<redacted>"), std::string::npos) << text;
    }
    EXPECT_EQ(fmt::format("{}", messages[0]),
              "ConnectionRequest { login_token: <redacted>, password: Plaintext(<redacted>) }");
    // The user name stays readable; the password shows its form, here Md5, but not its content.
    EXPECT_EQ(fmt::format("{}", messages[4]), R"(LoginRequest { username: "alice", password: Md5(<redacted>) })");
}

TEST(ClientMessage, holds_sixty_four_kinds_in_declaration_order) {
    // Adding or removing a kind changes this count, and inserting one shifts the index of the
    // kinds after it. If index 36 fails while 10 still holds, the change lies after Chat and no
    // later than NpcStoreTransaction.
    EXPECT_EQ(std::variant_size_v<decltype(ClientMessage::value)>, 64u);
    EXPECT_EQ(ClientMessage{client_message::ConnectionRequest{}}.value.index(), 0u);
    EXPECT_EQ(ClientMessage{client_message::Chat{}}.value.index(), 10u);
    EXPECT_EQ(ClientMessage{client_message::NpcStoreTransaction{}}.value.index(), 36u);
    EXPECT_EQ(ClientMessage{client_message::PartyCreate{}}.value.index(), 42u);
    EXPECT_EQ(ClientMessage{client_message::ClanUpdateCharacterInfo{}}.value.index(), 63u);
}

} // namespace
} // namespace vosk_game_common
