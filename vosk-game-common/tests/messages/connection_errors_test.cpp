/*
 * Checks the two texts of the connection error types: the fmt output, which is a readable phrase,
 * and debug_name, which gives the identifier of the value. The two are separate on purpose of use,
 * so LoginError::Failed formats as "Login failed" but has the debug name "Failed".
 */
#include "vosk-game-common/src/messages/connection_errors.hpp"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(ConnectionErrors, display_the_text_shown_to_the_player) {
    // The errors have different types, so they are formatted while the table is built and the loop
    // compares plain strings. The same value name can read differently by type: Failed gives
    // "Failed" for a connection request but "Login failed" for a login.
    const std::pair<std::string, std::string> cases[] = {
        {fmt::format("{}", ConnectionRequestError::Failed), "Failed"},
        {fmt::format("{}", ConnectionRequestError::InvalidToken), "Invalid token"},
        {fmt::format("{}", ConnectionRequestError::InvalidPassword), "Invalid password"},
        {fmt::format("{}", LoginError::Failed), "Login failed"},
        {fmt::format("{}", LoginError::InvalidAccount), "Invalid account"},
        {fmt::format("{}", LoginError::InvalidPassword), "Invalid password"},
        {fmt::format("{}", LoginError::AlreadyLoggedIn), "Already logged in"},
        {fmt::format("{}", ChannelListError{{7}}), "Invalid server id"},
        {fmt::format("{}", JoinServerError::InvalidServerId), "Invalid server id"},
        {fmt::format("{}", JoinServerError::InvalidChannelId), "Invalid channel id"},
        {fmt::format("{}", CreateCharacterError::Failed), "Failed"},
        {fmt::format("{}", CreateCharacterError::AlreadyExists), "Character name already exists"},
        {fmt::format("{}", CreateCharacterError::InvalidValue), "Invalid value"},
        {fmt::format("{}", CreateCharacterError::NoMoreSlots), "No more free character slots"},
    };
    for (const auto& [shown, expected] : cases) {
        EXPECT_EQ(shown, expected);
    }
}

TEST(ConnectionErrors, debug_names_are_the_variant_names) {
    EXPECT_EQ(debug_name(LoginError::Failed), "Failed");
    EXPECT_EQ(debug_name(ConnectionRequestError::InvalidToken), "InvalidToken");
    EXPECT_EQ(debug_name(JoinServerError::InvalidChannelId), "InvalidChannelId");
    EXPECT_EQ(debug_name(CreateCharacterError::NoMoreSlots), "NoMoreSlots");
    // This error carries data. Its debug name includes the server id 7, while its display text
    // above is just "Invalid server id".
    EXPECT_EQ(debug_name(ChannelListError{{7}}), "InvalidServerId { server_id: 7 }");
}

} // namespace
} // namespace vosk_game_common
